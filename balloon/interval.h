#pragma once
// How long the program has been running, as text.
#include <cstdint>
#include <string>

namespace qv {

// Milliseconds from the start's tick count to now. Within one side of the 2^31 point the
// larger minus the smaller; across the wrap, now - start modulo 2^32.
std::uint32_t ElapsedMs(std::int32_t startTick, std::int32_t nowTick);

// Hours, minutes and seconds in Japanese as the platform writes them: each unit as a
// space, the number, a space and the unit (" 1 時間 2 分 3 秒"), rounded to the nearest
// second; hours and minutes only when not zero, seconds always (" 1 時間 0 秒").
std::u16string FormatTimeInterval(std::uint32_t ms);

}  // namespace qv
