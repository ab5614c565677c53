/*
 * Checks the two speech balloon pictures pixel by pixel. The Balloon fixture draws the picture for
 * its parameter afresh for each test, and the parameterised tests compare that drawing with the
 * committed bitmap, its colour counts, its shaped region and the geometry of corners, tail and
 * outline. The key colour marks what lies outside the figure, so key() and span() carry most of
 * the shape checks. A last test compares the two drawings with each other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "common/bmp.h"
#include "common/region.h"
#include "support/source_root.h"
#include "tools/balloonart.h"

namespace qv {
namespace {

constexpr std::uint32_t kKey = 0xFFFF00, kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr int kWidth = 258, kHeight = 159;

// figurePixels counts black and white together, and bodyLast is the body's bottom row, counted
// from 0, with the tail below it. The two cases agree: Small's body is 136 - 95 = 41 full rows of
// 258 pixels shorter, and 35287 - 24709 = 41 * 258 = 10578.
struct BalloonCase {
  const char* name;
  bool big;
  const char* file;
  long figurePixels;
  int bodyLast;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BalloonCase.
void PrintTo(const BalloonCase& c, std::ostream* os) { *os << c.name; }

const BalloonCase kBalloons[] = {
    {"Big", true, "assets/balloon_big.bmp", 35287, 136},
    {"Small", false, "assets/balloon_small.bmp", 24709, 95},
};

class Balloon : public testing::TestWithParam<BalloonCase> {
 protected:
  const Image24 img = art::DrawBalloon(GetParam().big);
  bool key(int x, int y) const {
    // Coordinates beyond the picture count as key, so callers may ask for neighbours of edge
    // pixels; the range tests must come before at().
    return x < 0 || y < 0 || x >= img.width || y >= img.height || img.at(x, y) == kKey;
  }
  // First and last non-key column of a row, -1 each when the row is all key.
  std::pair<int, int> span(int y) const {
    int first = -1, last = -1;
    for (int x = 0; x < img.width; ++x)
      if (!key(x, y)) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }
};

TEST_P(Balloon, CommittedFileIsTheDrawing) {
  std::ifstream in(test::SourceRoot() / GetParam().file, std::ios::binary);
  ASSERT_TRUE(in) << GetParam().file;
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  EXPECT_TRUE(bytes == EncodeBmp24(img)) << GetParam().file << " differs from its drawing; run artgen";
}

TEST_P(Balloon, HasTheSizeAndExactlyThreeColours) {
  ASSERT_EQ(img.width, kWidth);
  ASSERT_EQ(img.height, kHeight);
  std::map<std::uint32_t, long> counts;
  for (std::uint32_t c : img.rgb) ++counts[c];
  // Checked before the lookups below, because operator[] would add an entry for a missing colour.
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_GT(counts[kBlack], 0);
  EXPECT_GT(counts[kWhite], 0);
  EXPECT_EQ(counts[kBlack] + counts[kWhite], GetParam().figurePixels);
  EXPECT_EQ(img.at(0, 0), kKey);
}

TEST_P(Balloon, ShapedRegionCoversEveryFigurePixel) {
  const Region region = ShapeFromPicture({img.rgb.data(), img.width, img.height, img.width}, kWidth, kHeight);
  EXPECT_EQ(region.area(), GetParam().figurePixels);
  EXPECT_FALSE(region.contains(0, 0));
}

TEST_P(Balloon, CornerRowsSpanTheirColumnsTopAndBottom) {
  const struct { int fromEdge, first, last; } rows[] = {
      {0, 14, 243}, {1, 12, 245}, {3, 8, 249}, {4, 7, 250}, {7, 4, 253},
      {9, 3, 254},  {11, 2, 255}, {13, 1, 256}, {14, 0, 257}, {40, 0, 257},
  };
  for (const auto& r : rows)
    for (int y : {r.fromEdge, GetParam().bodyLast - r.fromEdge}) {
      SCOPED_TRACE(testing::Message() << "row " << y);
      EXPECT_EQ(span(y), std::make_pair(r.first, r.last));
      EXPECT_EQ(img.at(r.first, y), kBlack);
      EXPECT_EQ(img.at(r.last, y), kBlack);
    }
}

TEST_P(Balloon, TailHangsBelowTheBodyAndEndsInItsTip) {
  const int bodyLast = GetParam().bodyLast;
  // The bottom outline is open where the tail joins.
  EXPECT_EQ(img.at(110, bodyLast), kBlack);
  EXPECT_EQ(img.at(133, bodyLast), kBlack);
  for (int x = 111; x <= 132; ++x) EXPECT_EQ(img.at(x, bodyLast), kWhite) << "x " << x;
  // The tail's left side stays at column 111 while the right side moves in one column a row, from
  // 132 at k = 0 to 111 at k = 21, where both meet in the single tip pixel.
  for (int k = 0; k < 22; ++k) {
    const int y = bodyLast + 1 + k, slant = 132 - k;
    SCOPED_TRACE(testing::Message() << "tail row " << y);
    EXPECT_EQ(span(y), std::make_pair(111, slant));
    EXPECT_EQ(img.at(111, y), kBlack);
    EXPECT_EQ(img.at(slant, y), kBlack);
    for (int x = 112; x < slant; ++x) EXPECT_EQ(img.at(x, y), kWhite) << "x " << x;
  }
  const int tipRow = bodyLast + 22;
  EXPECT_EQ(tipRow, GetParam().big ? 158 : 117);
  EXPECT_EQ(img.at(111, tipRow), kBlack);
  for (int y = tipRow + 1; y < kHeight; ++y) EXPECT_EQ(span(y), std::make_pair(-1, -1)) << "row " << y;
}

// The outline is one pixel thick and sealed: white never touches the key, and every
// black pixel does, on a side or at the picture's edge.
TEST_P(Balloon, OutlineSealsTheWhiteInside) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (key(x, y)) continue;
      const bool touchesKey = key(x - 1, y) || key(x + 1, y) || key(x, y - 1) || key(x, y + 1);
      // The equality fails both ways: for white beside key and for black with no key beside it.
      // Diagonal neighbours do not count.
      EXPECT_EQ(img.at(x, y) == kBlack, touchesKey) << "pixel " << x << "," << y;
    }
}

// Every key pixel is reached from beyond the picture's edge: the balloons have no holes.
TEST_P(Balloon, EnclosesNoKeyPixels) {
  std::vector<bool> seen(img.rgb.size());
  std::vector<std::pair<int, int>> todo;
  for (int x = 0; x < kWidth; ++x) todo.insert(todo.end(), {{x, 0}, {x, kHeight - 1}});
  for (int y = 0; y < kHeight; ++y) todo.insert(todo.end(), {{0, y}, {kWidth - 1, y}});
  long reached = 0;
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    // The range tests must precede the index into seen, since key() is also true outside the
    // picture. Marking pixels in seen keeps the corners, queued twice, from counting twice.
    if (key(x, y) && x >= 0 && y >= 0 && x < kWidth && y < kHeight && !seen[y * kWidth + x]) {
      seen[y * kWidth + x] = true;
      ++reached;
      todo.insert(todo.end(), {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}});
    }
  }
  EXPECT_EQ(reached, long{kWidth} * kHeight - GetParam().figurePixels);
}

INSTANTIATE_TEST_SUITE_P(Art, Balloon, testing::ValuesIn(kBalloons),
                         [](const testing::TestParamInfo<BalloonCase>& info) { return std::string(info.param.name); });

TEST(BalloonArt, BigAndSmallShareTheTopOfTheBody) {
  const Image24 big = art::DrawBalloon(true), small = art::DrawBalloon(false);
  // Row 81 is the last shared one: in the small balloon row 82 is 95 - 13, where the bottom
  // corners begin and the span narrows to columns 1 to 256.
  for (int y = 0; y < 82; ++y)
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(big.at(x, y), small.at(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace qv
