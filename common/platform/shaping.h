#pragma once
// Cutting a window to an outline: a region, or the figure of a picture.
#include <QImage>

#include "common/region.h"

class QWidget;

namespace qv::platform {

// Cuts the window to the region: only its pixels are drawn and take presses. An empty
// region leaves nothing of the window, which is not the same as no region. Sent with the
// next FlushX, or when Qt shows the window.
void SetWindowRegion(QWidget* window, const Region& region);

}  // namespace qv::platform

namespace qv {

// The window keeps exactly the pixels of the picture's top-left width x height area that
// differ from the colour of its pixel (0, 0).
void ShapeWindow(QWidget* window, const QImage& picture, int width, int height);

}  // namespace qv
