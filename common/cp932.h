#pragma once
// Code page 932 (Windows Shift-JIS, ICU's "windows-31j"): the one place where speech
// text crosses between bytes and characters. 0x5C is the backslash, not the yen sign.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Invalid byte sequences decode to U+FFFD; never fails.
std::u16string DecodeCp932(std::string_view bytes);

// The whole text in code page 932, or nothing when a character has no code there; the
// characters without one go to `unmappable` (each once, in order of appearance). The JIS
// forms of seven characters that code page 932 maps otherwise (〜 U+301C, ‖ U+2016,
// − U+2212, ¢, £, ¬, — U+2014) take the code of the same character there.
std::optional<std::string> EncodeCp932(std::u16string_view text,
                                       std::vector<char32_t>* unmappable = nullptr);

// The character's code in code page 932: its byte, or its two bytes with the lead byte
// high. Nothing for a character the code page does not hold.
std::optional<std::uint16_t> Cp932Code(char32_t ch);

}  // namespace qv
