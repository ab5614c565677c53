/*
 * Checks ShapeFromPicture, which turns a pixel view into a Region of one-pixel-high rectangles
 * covering the pixels whose colour differs from the top-left one. Small pictures are drawn as rows
 * of letters, with a second set of rows marking the expected outline; larger ones fill a pixel
 * array and work out the expected set by loop. Both routes end in expectRegionIs, which compares
 * area, membership and the layout of the runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/region.h"
#include "support/named_rows.h"

namespace qv {
namespace {

using test::PrintTo;

constexpr std::uint32_t kYellow = 0xFFFFFF00, kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// A picture written as rows of letters, one letter a colour.
struct Picture {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  // The stride equals the width, so the rows lie back to back. The view points into pixels, so it
  // must not outlive this Picture.
  PixelView view() const { return {pixels.data(), width, height, width}; }
};

std::uint32_t colourOf(char c) {
  switch (c) {
    case '.': return kYellow;
    case '#': return kBlack;
    case 'o': return kWhite;
    default: break;
  }
  // ADD_FAILURE records the failure but does not leave the function, so a value must still be
  // returned; 0 is none of the three colours.
  ADD_FAILURE() << "unknown colour letter " << c;
  return 0;
}

Picture draw(const std::vector<std::string>& rows) {
  Picture p;
  p.height = static_cast<int>(rows.size());
  // The first row sets the width, so the rows must be equally long: draw appends them without
  // padding, and an odd one would shift the pixels after it.
  p.width = p.height ? static_cast<int>(rows[0].size()) : 0;
  for (const auto& row : rows)
    for (char c : row) p.pixels.push_back(colourOf(c));
  return p;
}

// The outline must be exactly the pixel set, built of maximal horizontal runs in order.
void expectRegionIs(const Region& region, const std::set<std::pair<int, int>>& expected,
                    int width, int height) {
  EXPECT_EQ(region.area(), static_cast<long>(expected.size()));
  // The scan goes one pixel past each side, so a run that spills over an edge is caught. For width
  // 3, x runs from -1 to 3.
  for (int y = -1; y <= height; ++y)
    for (int x = -1; x <= width; ++x)
      EXPECT_EQ(region.contains(x, y), expected.count({x, y}) == 1) << "pixel " << x << "," << y;
  for (std::size_t i = 0; i < region.rects.size(); ++i) {
    const Rect& r = region.rects[i];
    EXPECT_EQ(r.h, 1) << "rect " << i;
    EXPECT_GT(r.w, 0) << "rect " << i;
    if (i == 0) continue;
    const Rect& prev = region.rects[i - 1];
    // The strict comparison demands a gap between runs of one row. A run at x=2 of width 1 may be
    // followed by one at x=4, since 3 < 4, but not by one at x=3, which should have been part of
    // it.
    EXPECT_TRUE(prev.y < r.y || (prev.y == r.y && prev.x + prev.w < r.x))
        << "rect " << i << " out of order, overlapping or touching the one before";
  }
}

std::set<std::pair<int, int>> marked(const std::vector<std::string>& rows) {
  std::set<std::pair<int, int>> s;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
      if (rows[y][x] == 'X') s.insert({x, y});
  return s;
}

struct MapCase {
  const char* name;
  std::vector<std::string> picture;
  std::vector<std::string> expected;  // X: part of the outline
};

class ShapeFromMap : public testing::TestWithParam<MapCase> {};

TEST_P(ShapeFromMap, KeepsExactlyThePixelsUnlikeTheTopLeft) {
  const MapCase& c = GetParam();
  const Picture p = draw(c.picture);
  expectRegionIs(ShapeFromPicture(p.view(), p.width, p.height), marked(c.expected), p.width, p.height);
}

// In the row "..#.#o.##" black and white side by side form one run, because a pixel is compared
// with the key and not with its neighbour. The runs are x=2 width 1, x=4 width 2 and x=7 width 2.
INSTANTIATE_TEST_SUITE_P(
    Region, ShapeFromMap,
    testing::Values(
        MapCase{"OneColourGivesEmptyRegion", {"....", "....", "...."}, {"....", "....", "...."}},
        MapCase{"OneBlackColourGivesEmptyRegion", {"###", "###"}, {"...", "..."}},
        MapCase{"FigureOnKey", {".....", ".##o.", ".#oo.", "....."},
                {".....", ".XXX.", ".XXX.", "....."}},
        // The top-left pixel decides the key: here black is cut and the yellow stays.
        MapCase{"KeyTakenFromTopLeftWhateverItIs", {"#....", "#.##.", "#####"},
                {".XXXX", ".X..X", "....."}},
        MapCase{"EnclosedKeyIsAHole", {".....", ".###.", ".#.#.", ".###.", "....."},
                {".....", ".XXX.", ".X.X.", ".XXX.", "....."}},
        MapCase{"SeveralRunsInOneRow", {"..#.#o.##", "........."}, {"..X.XX.XX", "........."}},
        MapCase{"RunReachingTheRightEdge", {"...##", "#####"}, {"...XX", "XXXXX"}}),
    test::RowName);

TEST(Region, ColourOneStepOffInAnyChannelBelongsToTheFigure) {
  const std::uint32_t nearKey[] = {
      kYellow ^ 0x00010000,  // red 254
      kYellow ^ 0x00000100,  // green 254
      kYellow ^ 0x00000001,  // blue 1
      kYellow ^ 0x01000000,  // the whole value is compared, the top byte too
  };
  for (std::uint32_t colour : nearKey) {
    SCOPED_TRACE(testing::Message() << std::hex << colour);
    const std::uint32_t pixels[] = {kYellow, colour, kYellow, kYellow};
    const Region region = ShapeFromPicture({pixels, 2, 2, 2}, 2, 2);
    expectRegionIs(region, {{1, 0}}, 2, 2);
  }
}

TEST(Region, OnlyTheFixedAreaIsExamined) {
  std::vector<std::uint32_t> pixels(40 * 40, kBlack);
  pixels[0] = kYellow;
  // The view is 40 by 40, but a 32 by 32 area is asked for. Passing 40 to expectRegionIs below
  // makes it check that the black pixels beyond the area stay out.
  const Region region = ShapeFromPicture({pixels.data(), 40, 40, 40}, 32, 32);
  std::set<std::pair<int, int>> expected;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (x || y) expected.insert({x, y});
  expectRegionIs(region, expected, 40, 40);
  EXPECT_EQ(region.rects.size(), 32u);  // one run per row, not one rect per pixel
}

TEST(Region, OutsideASmallerPictureIsKey) {
  const Picture p = draw({".#", "##"});
  expectRegionIs(ShapeFromPicture(p.view(), 32, 32), {{1, 0}, {0, 1}, {1, 1}}, 32, 32);
  EXPECT_TRUE(ShapeFromPicture(PixelView{}, 32, 32).rects.empty());
}

TEST(Region, FollowsTheRowStride) {
  // Rows are 3 pixels apart in memory; the third pixel of each row lies outside the picture.
  const std::uint32_t pixels[] = {kYellow, kYellow, kBlack,  //
                                  kBlack, kYellow, kBlack};
  // With stride 3, pixel (0,1) is index 3, which is black, and (1,1) is index 4, which is yellow.
  // Taking the width 2 as the stride would read indices 2 and 3 and put both in the region.
  expectRegionIs(ShapeFromPicture({pixels, 2, 2, 3}, 2, 2), {{0, 1}}, 2, 2);
}

TEST(Region, MatchesBruteForcePixelSetOfNoisyPicture) {
  std::mt19937 rng(20240521);  // fixed seed: the same picture every run
  // Three of the six entries are the key colour, so runs and gaps are short and numerous; the last
  // entry differs from the key in a single bit.
  const std::uint32_t palette[] = {kYellow, kYellow, kYellow, kBlack, kWhite, kYellow ^ 1};
  // Unequal sides make a mix-up of x and y show.
  const int w = 61, h = 37;
  std::vector<std::uint32_t> pixels(w * h);
  for (auto& px : pixels) px = palette[rng() % std::size(palette)];
  // The top-left pixel is the key, so it is fixed to the colour that the expected set is built
  // against.
  pixels[0] = kYellow;
  std::set<std::pair<int, int>> expected;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[y * w + x] != kYellow) expected.insert({x, y});
  expectRegionIs(ShapeFromPicture({pixels.data(), w, h, w}, w, h), expected, w, h);
}

}  // namespace
}  // namespace qv
