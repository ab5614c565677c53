#pragma once
// Cutting a window to a picture's outline.
#include <QImage>

class QWidget;

namespace qv {

// The window keeps exactly the pixels of the picture's top-left width x height area that
// differ from the colour of its pixel (0, 0).
void ShapeWindow(QWidget* window, const QImage& picture, int width, int height);

}  // namespace qv
