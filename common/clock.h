#pragma once
// Time as the program sees it: the system's tick count and the local date and time.
#include <cstdint>

namespace qv {

// Milliseconds since the system started, taken as a 32-bit signed value: negative while
// the count is 2^31 or more, wrapping every 2^32 ms.
std::int32_t TickCount();

// The low 32 bits of a millisecond count, as TickCount() reports it.
constexpr std::int32_t TickCountFromMs(std::uint64_t ms) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms & 0xFFFFFFFFu));
}

struct LocalDateTime {
  int year = 2000, month = 1, day = 1;  // month 1-12, day 1-31
  int hour = 0, minute = 0;             // hour 0-23
};

LocalDateTime NowLocal();

}  // namespace qv
