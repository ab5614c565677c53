#include "common/region.h"

#include <algorithm>

namespace qv {

long Region::area() const {
  long sum = 0;
  for (const Rect& r : rects) sum += static_cast<long>(r.w) * r.h;
  return sum;
}

bool Region::contains(int x, int y) const {
  return std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  });
}

Region ShapeFromPicture(const PixelView& picture, int width, int height) {
  Region region;
  if (picture.width <= 0 || picture.height <= 0) return region;  // all key
  const std::uint32_t key = picture.at(0, 0);
  // Beyond the picture every pixel is key, so only its overlap with the area can add runs.
  const int w = std::min(width, picture.width), h = std::min(height, picture.height);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = picture.pixels + static_cast<long>(y) * picture.stride;
    for (int x = 0; x < w;) {
      if (row[x] == key) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < w && row[x] != key) ++x;
      region.rects.push_back({start, y, x - start, 1});
    }
  }
  return region;
}

}  // namespace qv
