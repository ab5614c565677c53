#include "tools/balloonart.h"

#include <algorithm>
#include <array>

#include "balloon/layout.h"

namespace qv::art {
namespace {

constexpr std::uint32_t kKey = 0xFFFF00, kBlack = 0x000000, kWhite = 0xFFFFFF;

// First outline column of the rounded corner rows, counted from the body's top (or
// bottom) row; the last column mirrors it. From row 14 on the body spans the full width.
constexpr std::array<int, 14> kCornerFirst = {14, 12, 10, 8, 7, 6, 5, 4, 3, 3, 2, 2, 1, 1};

// The tail hangs below the body: left side at x 111, slanted side from x 132 in its
// first row one pixel per row to x 111 in its last.
constexpr int kTailLeft = 111, kTailRight = 132, kTailRows = 22;

struct Shape {
  int bodyLast;  // last row of the body
  bool inside(int x, int y) const {
    if (x < 0 || x >= BalloonWidth || y < 0) return false;
    if (y <= bodyLast) {
      const int fromEdge = std::min(y, bodyLast - y);
      const int first = fromEdge < static_cast<int>(kCornerFirst.size()) ? kCornerFirst[fromEdge] : 0;
      return x >= first && x <= BalloonWidth - 1 - first;
    }
    const int tailRow = y - bodyLast - 1;
    return tailRow < kTailRows && x >= kTailLeft && x <= kTailRight - tailRow;
  }
};

}  // namespace

Image24 DrawBalloon(bool big) {
  const Shape shape{big ? 136 : 95};
  Image24 img;
  img.width = BalloonWidth;
  img.height = BalloonHeight;
  img.rgb.assign(static_cast<std::size_t>(BalloonWidth) * BalloonHeight, kKey);
  // The outline is every filled pixel with an unfilled side neighbour: a closed line one
  // pixel thick that steps diagonally round the corners and runs along wider steps, and
  // stays open where the tail joins the body.
  for (int y = 0; y < BalloonHeight; ++y)
    for (int x = 0; x < BalloonWidth; ++x) {
      if (!shape.inside(x, y)) continue;
      const bool edge = !shape.inside(x - 1, y) || !shape.inside(x + 1, y) ||
                        !shape.inside(x, y - 1) || !shape.inside(x, y + 1);
      img.at(x, y) = edge ? kBlack : kWhite;
    }
  return img;
}

}  // namespace qv::art
