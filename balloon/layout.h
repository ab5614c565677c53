#pragma once
// The balloon's layout by row count, and its place above the character.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/speechtext.h"

namespace qv {

inline constexpr int BalloonWidth = 258, BalloonHeight = 159;
inline constexpr int LabelLeft = 16, LabelWidth = 230, LabelHeight = 17;
inline constexpr int BalloonLeftOffset = 87;  // pixels left of the character's left edge
constexpr int LabelDesignTop(int k) { return 3 + 18 * k; }

struct RowLayoutLine {
  std::int16_t closeCount;        // seconds
  std::int16_t balloonNo;         // 0 big, 1 small
  int rise;                       // pixels from the character's top up to the balloon's top
  std::array<int, MaxRows> add;   // added to the design tops of the labels that get rows
};

// One line per row count 1 to 6; the last line serves MaxRows rows or more.
inline constexpr std::array<RowLayoutLine, MaxRows> RowLayout{{
    {8, 1, 122, {35, 0, 0, 0, 0, 0, 0}},
    {9, 1, 122, {25, 35, 0, 0, 0, 0, 0}},
    {10, 1, 122, {18, 20, 22, 0, 0, 0, 0}},
    {11, 1, 122, {10, 10, 10, 10, 0, 0, 0}},
    {12, 1, 122, {0, 0, 0, 0, 0, 0, 0}},
    {13, 0, 163, {10, 10, 10, 10, 10, 10, 0}},
    {14, 0, 163, {5, 5, 5, 5, 5, 5, 5}},
}};

struct BalloonLayout {
  std::int16_t closeCount = 8;
  std::int16_t balloonNo = 1;
  int rise = 122;
  std::array<std::u16string, MaxRows> texts;
  std::array<int, MaxRows> tops{};
};

// An empty line (no rows) takes the one-row layout with an empty row.
BalloonLayout LayOutRows(const std::vector<std::u16string>& rows);

struct BalloonPlace {
  double top = 0, left = 0;  // twips
};

// Never kept on the screen: the balloon may reach past any edge.
BalloonPlace PlaceBalloon(double form1Top, double form1Left, float twipsX, float twipsY, int rise);

}  // namespace qv
