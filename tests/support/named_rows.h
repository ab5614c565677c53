#pragma once
// Table rows that carry a `name`: it names the row's test and stands for the row in
// GoogleTest's messages, in place of a dump of its bytes.
#include <ostream>
#include <string>

namespace qv::test {

// Found through the row's own namespace: a test file says `using qv::test::PrintTo;`.
template <typename Row>
  requires requires(const Row& r) { r.name; }
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

// The last argument of INSTANTIATE_TEST_SUITE_P.
inline constexpr auto RowName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace qv::test
