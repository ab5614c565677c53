/*
 * Checks how rows of speech become a balloon layout and where the balloon then goes beside the
 * character. The row tests pass made-up rows, or the output of SplitRows, to LayOutRows and
 * compare texts, tops, countdown, picture number and rise. The placement tests give PlaceBalloon a
 * position in twips and a rise in pixels. The tail test takes its rises from RowLayout, which ties
 * the two halves together.
 */
#include "balloon/layout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/speechtext.h"

namespace qv {
namespace {

using Tops = std::array<int, MaxRows>;

// Gives 行０, 行１ and so on, all different, so that a swapped or lost row shows. One full-width digit
// is enough only up to n = 10, the largest count used here.
std::vector<std::u16string> NumberedRows(int n) {
  std::vector<std::u16string> rows;
  for (int k = 0; k < n; ++k) rows.push_back(u"行" + std::u16string(1, static_cast<char16_t>(u'０' + k)));
  return rows;
}

struct LayoutCase {
  int rows;
  std::int16_t closeCount, balloonNo;
  int rise;
  // All seven slots are compared, also those past the row count, which keep their Design value:
  // two rows give 28 and 56, then 39, 57, 75, 93, 111.
  Tops tops;
};

class LayOutRowsByCount : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayOutRowsByCount, TextsTopsCountdownPicture) {
  const LayoutCase& c = GetParam();
  const auto rows = NumberedRows(c.rows);
  const BalloonLayout layout = LayOutRows(rows);
  EXPECT_EQ(layout.closeCount, c.closeCount);
  EXPECT_EQ(layout.balloonNo, c.balloonNo);
  EXPECT_EQ(layout.rise, c.rise);
  EXPECT_EQ(layout.tops, c.tops);
  for (int k = 0; k < MaxRows; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(layout.texts[k], k < c.rows ? rows[k] : u"");  // rows after the seventh are dropped
  }
}

constexpr Tops Design{3, 21, 39, 57, 75, 93, 111};
constexpr Tops SevenOrMore{8, 26, 44, 62, 80, 98, 116};

// The countdown is 7 plus the row count, with that count held between 1 and 7: no rows give 8, ten
// rows give 14. Picture and rise change together between five and six rows.
INSTANTIATE_TEST_SUITE_P(
    Counts, LayOutRowsByCount,
    testing::Values(LayoutCase{0, 8, 1, 122, {38, 21, 39, 57, 75, 93, 111}},
                    LayoutCase{1, 8, 1, 122, {38, 21, 39, 57, 75, 93, 111}},
                    LayoutCase{2, 9, 1, 122, {28, 56, 39, 57, 75, 93, 111}},
                    LayoutCase{3, 10, 1, 122, {21, 41, 61, 57, 75, 93, 111}},
                    LayoutCase{4, 11, 1, 122, {13, 31, 49, 67, 75, 93, 111}},
                    LayoutCase{5, 12, 1, 122, Design},
                    LayoutCase{6, 13, 0, 163, {13, 31, 49, 67, 85, 103, 111}},
                    LayoutCase{7, 14, 0, 163, SevenOrMore},
                    LayoutCase{8, 14, 0, 163, SevenOrMore},
                    LayoutCase{9, 14, 0, 163, SevenOrMore},
                    LayoutCase{10, 14, 0, 163, SevenOrMore}),
    [](const auto& info) { return std::to_string(info.param.rows) + "Rows"; });

// The separator after the sixth text opens a seventh, empty row, so the countdown is 14 and not
// the 13 of six rows.
TEST(LayOutRows, SixTextsAndTrailingSeparatorTakeSevenRowLayout) {
  const auto layout = LayOutRows(SplitRows(u"一／二／三／四／五／六／"));
  EXPECT_EQ(layout.closeCount, 14);
  EXPECT_EQ(layout.balloonNo, 0);
  EXPECT_EQ(layout.tops, SevenOrMore);
  EXPECT_EQ(layout.texts[5], u"六");
  EXPECT_EQ(layout.texts[6], u"");
}

TEST(LayOutRows, SeparatorAloneIsTwoEmptyRows) {
  const auto layout = LayOutRows(SplitRows(u"／"));
  EXPECT_EQ(layout.closeCount, 9);
  EXPECT_EQ(layout.balloonNo, 1);
  EXPECT_EQ(layout.tops, (Tops{28, 56, 39, 57, 75, 93, 111}));
  for (const auto& text : layout.texts) EXPECT_EQ(text, u"");
}

// The wanted place is top - rise * twipsY and left - 87 * twipsX, negative or not. The last row
// has unequal factors, so that swapped axes would show.
TEST(PlaceBalloon, AboveAndLeftOfCharacterNeverClamped) {
  const struct {
    const char* name;
    double top, left;
    float twipsX, twipsY;
    int rise;
    double wantTop, wantLeft;
  } cases[] = {
      // 100 px below the top of the screen: 22 px (small) or 63 px (big) past the top edge.
      {"SmallPastTopEdge", 1500, 3000, 15, 15, 122, -22 * 15, 3000 - 87 * 15},
      {"BigPastTopEdge", 1500, 3000, 15, 15, 163, -63 * 15, 3000 - 87 * 15},
      {"PastLeftEdge", 6000, 0, 15, 15, 122, 6000 - 122 * 15, -87 * 15},
      {"EachAxisItsOwnFactor", 1500, 3000, 12, 20, 122, 1500 - 122 * 20, 3000 - 87 * 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BalloonPlace place = PlaceBalloon(c.top, c.left, c.twipsX, c.twipsY, c.rise);
    EXPECT_EQ(place.top, c.wantTop);
    EXPECT_EQ(place.left, c.wantLeft);
  }
}

// With a factor of 1, twips equal pixels: 111 - 87 = 24 across, and 117 - 122 = 158 - 163 = -5
// down.
TEST(PlaceBalloon, TailTipFiveAboveCharacterForBothPictures) {
  // Tail tips: pixel (111, 117) of the small picture, (111, 158) of the big one.
  const struct {
    int rise, tipY;
  } pictures[] = {{RowLayout[0].rise, 117}, {RowLayout[6].rise, 158}};
  for (const auto& p : pictures) {
    const BalloonPlace place = PlaceBalloon(0, 0, 1, 1, p.rise);
    EXPECT_EQ(place.left + 111, 24);
    EXPECT_EQ(place.top + p.tipY, -5);
  }
}

}  // namespace
}  // namespace qv
