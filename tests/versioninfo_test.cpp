/*
 * Table tests for the version dialog's two calculations: the left edge that centres a button, and
 * the text of the version label. Each row supplies the inputs and the exact expected result, and
 * its name becomes the test's name through RowName. A final test ties the label without arguments
 * to the version of the build.
 */
#include "dialogs/versioninfo.h"

#include <gtest/gtest.h>

#include <string>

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

struct LabelCase {
  const char* name;
  int major, minor, revision;
  const char* text;
};

class VersionLabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(VersionLabelTest, ShowsTheNumbersWithoutLeadingZeros) {
  const LabelCase& c = GetParam();
  EXPECT_EQ(VersionLabelText(c.major, c.minor, c.revision), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersionLabelTest,
    testing::Values(LabelCase{"OneDigitMinorThreeDigitRevision", 1, 1, 460, "Ver 1.1.460"},
                    LabelCase{"AllZero", 0, 0, 0, "Ver 0.0.0"},
                    LabelCase{"NoPaddingToTheResourceWidths", 2, 3, 4, "Ver 2.3.4"},
                    LabelCase{"ManyDigits", 12, 345, 6789, "Ver 12.345.6789"},
                    LabelCase{"LargestSixteenBitNumbers", 32767, 32767, 32767, "Ver 32767.32767.32767"}),
    test::RowName);

// The version in project() reaches the label; CMake spells it the same way.
TEST(VersionLabelTest, ShowsThisBuildsVersion) {
  EXPECT_EQ(VersionLabelText(), std::string("Ver ") + QV_PROJECT_VERSION);
}

}  // namespace
}  // namespace qv
