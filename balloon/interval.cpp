#include "balloon/interval.h"

#include <string>

namespace qv {
namespace {

void AppendUnit(std::u16string& out, std::uint32_t value, std::u16string_view unit) {
  out += u' ';
  for (char c : std::to_string(value)) out += static_cast<char16_t>(c);
  out += u' ';
  out += unit;
}

}  // namespace

std::uint32_t ElapsedMs(std::int32_t startTick, std::int32_t nowTick) {
  if ((startTick < 0) == (nowTick < 0)) {
    // Same side: a start later than now still gives a positive span.
    const std::int64_t diff = static_cast<std::int64_t>(nowTick) - startTick;
    return static_cast<std::uint32_t>(diff < 0 ? -diff : diff);
  }
  return static_cast<std::uint32_t>(nowTick) - static_cast<std::uint32_t>(startTick);
}

std::u16string FormatTimeInterval(std::uint32_t ms) {
  // Rounded in 64 bits: the platform's 32-bit sum wraps to " 0 秒" in the last half second
  // below 2^32, which an interval across the tick count's wrap can reach.
  const auto seconds = static_cast<std::uint32_t>((std::uint64_t{ms} + 500) / 1000);
  const std::uint32_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  std::u16string out;
  if (h > 0) AppendUnit(out, h, u"時間");
  if (m > 0) AppendUnit(out, m, u"分");
  AppendUnit(out, s, u"秒");
  return out;
}

}  // namespace qv
