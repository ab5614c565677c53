#pragma once
// Speech lines: rows separated by the full-width solidus, shown in full-width characters.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr char16_t RowSep = u'\uFF0F';  // "／"
inline constexpr int MaxRows = 7;

// Half-width characters of code page 932 to their full-width forms; the rest unchanged.
std::u16string ToFullWidth(std::u16string_view text);

// The rows of a line, empty rows included; an empty line gives no rows.
std::vector<std::u16string> SplitRows(std::u16string_view line);

}  // namespace qv
