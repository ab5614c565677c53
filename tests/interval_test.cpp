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

TEST(FormatTimeInterval, Cases) {
  const struct {
    std::uint32_t ms;
    std::u16string text;
  } cases[] = {
      {0, u"0 秒"},
      {999, u"0 秒"},
      {3000, u"3 秒"},
      {3999, u"3 秒"},
      {59999, u"59 秒"},
      {60000, u"1 分 0 秒"},
      {62000, u"1 分 2 秒"},
      {3599999, u"59 分 59 秒"},
      {3600000, u"1 時間 0 分 0 秒"},
      {3723000, u"1 時間 2 分 3 秒"},
      {90000000, u"25 時間 0 分 0 秒"},
      {4294967295u, u"1193 時間 2 分 47 秒"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(FormatTimeInterval(c.ms), c.text);
  }
}

}  // namespace
}  // namespace qv
