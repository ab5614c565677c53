#include "balloon/interval.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace qv {
namespace {

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

TEST(ElapsedMs, Cases) {
  const struct {
    const char* name;
    std::int32_t start, now;
    std::uint32_t ms;
  } cases[] = {
      {"Same", 500, 500, 0},
      {"Forward", 1000, 61000, 60000},
      {"StartAfterNowGivesStartMinusNow", 9000, 1000, 8000},
      {"BothNegative", -5000, -1000, 4000},
      {"BothNegativeStartAfterNow", -1000, -5000, 4000},
      {"WidestSameSidePositive", 0, Max32, 2147483647u},
      {"WidestSameSideNegative", Min32, -1, 2147483647u},
      // Across the 2^31 point (about 24.9 days up) the count keeps running modulo 2^32.
      {"AcrossSignPoint", Max32 - 999, Min32 + 500, 1500},
      {"AcrossWrapToZero", -1000, 2000, 3000},
      {"AcrossWrapJustPastZero", -1, 0, 1},
      {"AlmostFullCycle", 0, -1, 4294967295u},
      {"AcrossSignPointFromLowStart", 1, Min32, 2147483647u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ElapsedMs(c.start, c.now), c.ms);
  }
}

// The platform's text: each unit led by a space, milliseconds rounded to the nearest second,
// hours and minutes only when not zero.
TEST(FormatTimeInterval, Cases) {
  const struct {
    const char* name;
    std::uint32_t ms;
    std::u16string text;
  } cases[] = {
      {"Zero", 0, u" 0 秒"},
      {"JustBelowHalfSecondRoundsDown", 499, u" 0 秒"},
      {"HalfSecondRoundsUp", 500, u" 1 秒"},
      {"SecondsOnly", 3000, u" 3 秒"},
      {"RoundsUpIntoMinute", 59500, u" 1 分 0 秒"},
      {"AllThreeUnits", 3723000, u" 1 時間 2 分 3 秒"},
      {"RoundsUpIntoHourWithoutMinutes", 3599500, u" 1 時間 0 秒"},
      {"HourAndSecondWithoutMinutes", 3600500, u" 1 時間 1 秒"},
      {"HourAndMinuteWithZeroSeconds", 3660000, u" 1 時間 1 分 0 秒"},
      {"RoundsUpToADay", 86399999, u" 24 時間 0 秒"},
      {"Largest32BitSigned", 2147483647, u" 596 時間 31 分 24 秒"},
      // Reached only across the tick count's wrap; the platform's sum would wrap to " 0 秒".
      {"LastHalfSecondBelowTwoTo32", 4294967295u, u" 1193 時間 2 分 47 秒"},
      {"FirstOfTheLastHalfSecond", 4294966796u, u" 1193 時間 2 分 47 秒"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatTimeInterval(c.ms), c.text);
  }
}

}  // namespace
}  // namespace qv
