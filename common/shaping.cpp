/*
 * Computes the outline from the picture's pixels and hands it to the platform layer.
 */
#include "common/shaping.h"

#include "common/platform.h"
#include "common/region.h"

namespace qv {

void ShapeWindow(QWidget* window, const QImage& picture, int width, int height) {
  platform::SetWindowRegion(window, ShapeFromPicture(platform::ViewOf(picture), width, height));
}

}  // namespace qv
