#pragma once
// The character's 68 frame slots: 57 hold a picture of their own, the other 11 are
// filled at start with a copy of a neighbour.
#include <array>
#include <cstdint>
#include <utility>

namespace qv {

inline constexpr int FrameCount = 68;
inline constexpr int FrameSize = 32;  // pixels, both axes
inline constexpr int StandingFrame = 32;

// Filled at start, in this order: {slot, the slot whose picture it takes}.
inline constexpr std::array<std::pair<int, int>, 11> FrameFills{{
    {3, 1}, {7, 5}, {11, 9}, {15, 13}, {19, 17}, {23, 21},
    {27, 25}, {31, 29}, {43, 1}, {52, 13}, {63, 32},
}};

constexpr bool HasOwnPicture(int slot) {
  for (auto [filled, from] : FrameFills)
    if (filled == slot) return false;
  return slot >= 0 && slot < FrameCount;
}

// The slot whose picture a slot shows once the fills are done.
constexpr int PictureSourceOf(int slot) {
  for (auto [filled, from] : FrameFills)
    if (filled == slot) return from;
  return slot;
}

}  // namespace qv
