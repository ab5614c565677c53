/*
 * Checks the decision whether a window manager is running, made from two optional window numbers
 * alone, so no X server is needed.
 */
#include "common/wmhints.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct AnnouncedCase {
  const char* name;
  // nullopt means there was no entry to read, which is distinct from an entry holding 0.
  std::optional<std::uint32_t> rootCheck, checkOfCheck;
  bool runs;
};

void PrintTo(const AnnouncedCase& c, std::ostream* os) { *os << c.name; }

class WindowManagerAnnouncedTest : public testing::TestWithParam<AnnouncedCase> {};

TEST_P(WindowManagerAnnouncedTest, OnlyACheckWindowThatNamesItselfCounts) {
  const AnnouncedCase& c = GetParam();
  EXPECT_EQ(WindowManagerAnnounced(c.rootCheck, c.checkOfCheck), c.runs);
}

// Equality alone is not enough: 0 and 0 match, as do two missing values, yet both count as no
// window manager. Only a present, nonzero number repeated by the second value passes.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowManagerAnnouncedTest,
    testing::Values(AnnouncedCase{"Live", 0x400001, 0x400001, true},
                    AnnouncedCase{"NeverAnnounced", std::nullopt, std::nullopt, false},
                    AnnouncedCase{"DiedLeavingTheRootEntry", 0x400001, std::nullopt, false},
                    AnnouncedCase{"NamesAnUnrelatedWindow", 0x400001, 0x600002, false},
                    AnnouncedCase{"NoWindowNamed", 0, 0, false}),
    [](const testing::TestParamInfo<AnnouncedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qv
