#pragma once
// A window's outline made from a picture: every pixel whose colour differs from the
// colour of the picture's top-left pixel.
#include <cstdint>
#include <vector>

namespace qv {

// Colours as 32-bit values (0xAARRGGBB as QImage::Format_RGB32 holds them), row-major.
struct PixelView {
  const std::uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int stride = 0;  // pixels per row in memory
  std::uint32_t at(int x, int y) const { return pixels[static_cast<long>(y) * stride + x]; }
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// An empty region is still a region: a window handed one shows nothing and takes no press.
struct Region {
  std::vector<Rect> rects;  // disjoint, sorted by y then x
  long area() const;
  bool contains(int x, int y) const;
};

// The outline within the fixed area width x height from the picture's top-left corner;
// pixels outside a smaller picture count as key colour.
Region ShapeFromPicture(const PixelView& picture, int width, int height);

}  // namespace qv
