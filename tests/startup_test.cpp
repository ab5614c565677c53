/*
 * Pins down what a start does to qv01.ini and the small helpers around it: the tick conversion,
 * the program folder and the roll of a walking style. The settings tests seed a fresh TempDir,
 * call StartupSettings once with its folder and a tick, then check both the returned flag and what
 * the file holds. The rows are compared byte for byte, so line ends, spacing and key order are
 * part of the contract. The rolls run against a seeded generator for the distribution and against
 * scripted draws for the exact boundaries.
 */
#include "character/startup.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "common/appdir.h"
#include "common/clock.h"
#include "common/settings.h"
#include "support/named_rows.h"
#include "support/scripted_random.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::PrintTo;
using test::ScriptedRandom;
using test::TempDir;

// --- the settings traffic at start -----------------------------------------------------

struct CountCase {
  const char* name;
  std::optional<std::string> before;  // qv01.ini before the start; nullopt: no file
  std::int32_t tick;
  std::string after;
};

class StartupCounts : public testing::TestWithParam<CountCase> {};

TEST_P(StartupCounts, RaisesLaunchCountAndRecordsTick) {
  const CountCase& c = GetParam();
  TempDir dir;
  if (c.before) dir.write("qv01.ini", *c.before);
  // No row here sets SWP to a value that begins with "on", so the result is false throughout;
  // StartupSwp covers the true case.
  EXPECT_FALSE(StartupSettings(dir.appDir(), c.tick));
  EXPECT_EQ(dir.read("qv01.ini"), c.after);
}

// A missing or empty KT counts as 1, so the first start writes 2, and the largest int stays put
// instead of overflowing. A tick of 2^31 + 1000 wraps to -2147483648 + 1000 = -2147482648. In the
// last row " kt = 41 " is found despite its case and blanks and is rewritten as "kt=42" with its
// own spelling, while the KT under [A] and the final line without a line end stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupCounts,
    testing::Values(
        CountCase{"NoFile", std::nullopt, 12345, "[INIDATA]\r\nKT=2\r\nTC=12345\r\n"},
        CountCase{"KT41", "[INIDATA]\r\nKT=41\r\nTC=7\r\n", 8, "[INIDATA]\r\nKT=42\r\nTC=8\r\n"},
        CountCase{"KTLargestStays", "[INIDATA]\r\nKT=2147483647\r\n", 1,
                  "[INIDATA]\r\nKT=2147483647\r\nTC=1\r\n"},
        CountCase{"KTEmptyCountsAsDefault", "[INIDATA]\r\nKT=\r\n", 1, "[INIDATA]\r\nKT=2\r\nTC=1\r\n"},
        CountCase{"TickPastTwoToThe31IsNegative", "[INIDATA]\r\nKT=1\r\n",
                  TickCountFromMs((1ull << 31) + 1000), "[INIDATA]\r\nKT=2\r\nTC=-2147482648\r\n"},
        CountCase{"OtherLinesSurvive",
                  "; mine\r\n[A]\r\nKT=9\r\n\r\n[INIDATA]\r\nSWP=of\r\n kt = 41 \r\nST=3\r\nTC=9\r\n\r\n[B]\r\ny=2",
                  -1, "; mine\r\n[A]\r\nKT=9\r\n\r\n[INIDATA]\r\nSWP=of\r\nkt=42\r\nST=3\r\nTC=-1\r\n\r\n[B]\r\ny=2"}),
    test::RowName);

struct SwpCase {
  const char* name;
  std::optional<std::string> swp;  // nullopt: no SWP key
  bool on;
};

class StartupSwp : public testing::TestWithParam<SwpCase> {};

TEST_P(StartupSwp, OnOnlyWhenFirstTwoCharactersAreOn) {
  const SwpCase& c = GetParam();
  TempDir dir;
  dir.write("qv01.ini", "[INIDATA]\r\nKT=3\r\n" + (c.swp ? "SWP=" + *c.swp + "\r\n" : std::string()));
  EXPECT_EQ(StartupSettings(dir.appDir(), 0), c.on);
  EXPECT_EQ(SettingsFile(dir.appDir()).readInt(KeyKT, 0), 4) << "the launch count is raised either way";
}

// Blanks around a bare value are dropped, and so is a pair of quotes, but blanks inside quotes are
// kept: "\" on\"" therefore begins with a space and is off. The comparison is case-sensitive, and
// text after the first two characters does not matter.
INSTANTIATE_TEST_SUITE_P(Cases, StartupSwp,
                         testing::Values(SwpCase{"On", "on", true}, SwpCase{"Onward", "onward", true},
                                         SwpCase{"OnWithBlanks", "  on ", true},
                                         SwpCase{"OnQuoted", "\"on\"", true}, SwpCase{"Of", "of", false},
                                         SwpCase{"UpperCase", "ON", false}, SwpCase{"MixedCase", "oN", false},
                                         SwpCase{"SingleO", "o", false}, SwpCase{"Empty", "", false},
                                         SwpCase{"BlankThenOn", "\" on\"", false},
                                         SwpCase{"Missing", std::nullopt, false}),
                         test::RowName);

TEST(Startup, FolderInPlaceOfTheFileStillStarts) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "qv01.ini");  // no file can go there
  EXPECT_FALSE(StartupSettings(dir.appDir(), 5));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "qv01.ini"));
}

TEST(TickCount, KeepsLowThirtyTwoBitsAsSigned) {
  EXPECT_EQ(TickCountFromMs(0), 0);
  EXPECT_EQ(TickCountFromMs((1ull << 31) - 1), INT32_MAX);
  EXPECT_LT(TickCountFromMs(1ull << 31), 0);
  EXPECT_EQ(TickCountFromMs(1ull << 31), INT32_MIN);
  // 2^32 + 5 loses its upper half and leaves 5, so the count starts over from 0 after 2^32 ms.
  EXPECT_EQ(TickCountFromMs((1ull << 32) + 5), 5);
}

// --- folders ---------------------------------------------------------------------------

TEST(AppDir, OneSeparatorAtTheEnd) {
  struct {
    const char* folder;
    const char* dir;
  } const cases[] = {{"/", "/"}, {"/opt/q", "/opt/q/"}, {"/opt/q/", "/opt/q/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(AppDirFrom(c.folder), c.dir);
    EXPECT_EQ(SettingsFile(AppDirFrom(c.folder)).path(), std::string(c.dir) + "qv01.ini");
  }
}

TEST(AppDir, IsTheFolderOfTheRunningProgram) {
  const std::string dir = AppDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // Holds only while the test binary is named test_profile or sits beside a file of that name.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir + "test_profile"));
}

// --- walking style ---------------------------------------------------------------------

TEST(WalkStyle, EachStyleComesWithOneSixth) {
  // The fixed seed makes every run repeat the same rolls. With 60000 of them the standard
  // deviation of a share is about 0.0015, so the 0.01 tolerance is wide.
  SeededRandom rng(20240611);
  constexpr int Rolls = 60000;
  std::array<int, 7> counts{};
  for (int i = 0; i < Rolls; ++i) {
    const int style = RollWalkStyle(rng);
    // These must be ASSERTs: style indexes counts on the next step, and a value outside 1 to 6 has
    // to stop the test first. Slot 0 stays unused.
    ASSERT_GE(style, 1);
    ASSERT_LE(style, 6);
    ++counts[style];
  }
  for (int style = 1; style <= 6; ++style) {
    SCOPED_TRACE(style);
    EXPECT_NEAR(counts[style] / double(Rolls), 1.0 / 6.0, 0.01);
  }
}

TEST(WalkStyle, FloorOfSixRPlusOne) {
  struct {
    double r;
    int style;
  } const cases[] = {{0.0, 1}, {0.16, 1}, {0.17, 2}, {0.49, 3}, {0.5, 4}, {0.84, 6},
                     {std::nextafter(1.0, 0.0), 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    ScriptedRandom rng{c.r};
    EXPECT_EQ(RollWalkStyle(rng), c.style);
    EXPECT_EQ(rng.used(), 1u);
  }
}

}  // namespace
}  // namespace qv
