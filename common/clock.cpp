/*
 * Reads the boot clock, which keeps counting during suspend, and the wall clock in local time.
 */
#include "common/clock.h"

#include <ctime>

namespace qv {

std::int32_t TickCount() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return TickCountFromMs(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

LocalDateTime NowLocal() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm counts years from 1900 and months from 0.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

}  // namespace qv
