#include "dialogs/versioninfo.h"

#include <gtest/gtest.h>

#include "buildinfo.h"
#include "support/named_rows.h"

namespace qv {
namespace {

using test::PrintTo;

struct CentreCase {
  const char* name;
  double client, button;
  int left;
};

class CenteredButtonLeftTest : public testing::TestWithParam<CentreCase> {};

TEST_P(CenteredButtonLeftTest, RoundsHalfEvenThenHalvesTowardZero) {
  const CentreCase& c = GetParam();
  EXPECT_EQ(CenteredButtonLeft(c.client, c.button), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CenteredButtonLeftTest,
    testing::Values(CentreCase{"DesignDialog", 323, 97, 113},
                    CentreCase{"OddDifferenceHalvesDown", 322, 97, 112},
                    CentreCase{"HalfRoundsDownToEven", 379.5, 97, 141},
                    CentreCase{"HalfRoundsUpToEven", 380.5, 97, 142},
                    CentreCase{"FractionBelowHalf", 323.4, 97, 113},
                    CentreCase{"ButtonWiderThanClientTruncatesTowardZero", 94, 97, -1},
                    CentreCase{"NegativeHalfRoundsToEven", 94.5, 97, -1}),
    test::RowName);

TEST(VersionTextTest, LabelHasNoLeadingZeros) { EXPECT_EQ(VersionLabelText(), "Ver 1.1.460"); }

TEST(VersionTextTest, FileVersionPadsMinorAndRevision) {
  EXPECT_STREQ(build::FileVersion, "1.01.0460");
}

}  // namespace
}  // namespace qv
