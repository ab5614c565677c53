#pragma once
// Rows of a table of cases known by their `name`: in the name of each row's test, and in
// what gtest prints of a row (its name, not its bytes).
#include <ostream>
#include <string>
#include <string_view>

namespace qv::test {

// The last argument of INSTANTIATE_TEST_SUITE_P.
inline constexpr auto RowName = [](const auto& info) { return std::string(info.param.name); };

// gtest finds it by the row's namespace: `using test::PrintTo;` where the row is declared.
template <class Row>
  requires requires(const Row& row) { std::string_view(row.name); }
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

}  // namespace qv::test
