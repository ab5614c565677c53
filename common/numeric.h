#pragma once
// The number rules the whole program shares: integers come from computed values by
// rounding half to even unless floor is named, and comparisons with window or screen
// geometry are made in single precision.
#include <cmath>
#include <cstdint>
#include <limits>

namespace qv {

// Saturates instead of wrapping: a value outside the type's range is a fault upstream,
// and a clamped value keeps the window on a sane position.
template <typename Int>
constexpr Int saturate(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (v >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}

inline double roundHalfEven(double v) {
  double r = std::round(v);  // halves away from zero
  if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
  return r;
}

inline std::int16_t roundToInt16(double v) { return saturate<std::int16_t>(roundHalfEven(v)); }
inline std::int32_t roundToInt32(double v) { return saturate<std::int32_t>(roundHalfEven(v)); }
inline std::int16_t floorToInt16(double v) { return saturate<std::int16_t>(std::floor(v)); }
inline std::int32_t floorToInt32(double v) { return saturate<std::int32_t>(std::floor(v)); }

// A length or position in twips as whole screen pixels: the nearest pixel, halves to the
// even one, so that a step moves as far to the left as to the right at any density.
inline std::int32_t TwipsToPx(double twips, float twipsPerPixel) {
  return roundToInt32(twips / static_cast<double>(twipsPerPixel));
}

// The computed side of a comparison with window or screen geometry.
inline float single(double v) { return static_cast<float>(v); }

}  // namespace qv
