/*
 * Checks reading and writing of single keys in an INI file through ProfileFile, byte for byte.
 * Each table row sets up p.ini in a fresh temporary folder, makes the call and compares the value
 * returned or the whole file left behind. The write rows run twice: once in an ordinary folder and
 * once in a folder that allows no new files, where the text must come out the same. The bad-input
 * rows check that a read falls back to its default, and that a refused write changes neither the
 * file nor the folder's listing. Tests that take permissions away give them back before they look
 * at the outcome or end.
 */
#include "common/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "support/named_rows.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;
using test::TempDir;

constexpr const char* Sec = "INIDATA";

// Names only, one level deep. Symbolic links are listed by their own name, even when they lead
// nowhere, so a link counts as an entry like any other.
std::set<std::string> Listing(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  return names;
}

// Follows symbolic links. The error_code form turns a failed lookup, such as a link that leads to
// itself, into false instead of an exception.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// --- reading ---------------------------------------------------------------------------

struct ReadCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  // Counts the terminating null as a C buffer would, so at most capacity - 1 characters come back:
  // 3 cuts "onward" to "on", and both 1 and 0 give an empty string.
  std::size_t capacity;
  std::string expected;  // the default is "def"
};

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, GivesValueOrDefault) {
  const ReadCase& c = GetParam();
  TempDir dir;
  dir.write("p.ini", c.file);
  EXPECT_EQ(ProfileFile(dir.file("p.ini")).readString(c.section, c.key, "def", c.capacity), c.expected);
}

using namespace std::string_literals;

// Some rows turn on a small detail. In CommentsAndOtherLinesSkipped the unclosed "[x" does not end
// the section, so KT=3 is still found; in HeaderWithoutCloseIsNoHeader the key therefore belongs
// to [B] and the default comes back. FirstSectionWins shows that a second section of the same name
// is not searched. NulEndsValue needs the s suffix, without which the literal itself would stop at
// the null. The names in DoubleByteNamesExact differ by 0x20 in one byte, as upper and lower case
// do in ASCII, and must still not match.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    testing::Values(
        ReadCase{"NamesIgnoreCase", "[inidata]\r\nkt=5\r\n", "IniData", "Kt", 64, "5"},
        ReadCase{"BlanksAroundKeyAndValue", "[INIDATA]\r\n \tKT \t=\t 5 x \t\r\n", Sec, "KT", 64, "5 x"},
        ReadCase{"BlanksAroundSectionName", "  [ INIDATA ]  \r\nKT=5\r\n", Sec, "KT", 64, "5"},
        ReadCase{"DoubleQuotesRemoved", "[INIDATA]\r\nKT=\" a b \"\r\n", Sec, "KT", 64, " a b "},
        ReadCase{"SingleQuotesRemoved", "[INIDATA]\r\nKT='on'\r\n", Sec, "KT", 64, "on"},
        ReadCase{"MismatchedQuotesKept", "[INIDATA]\r\nKT=\"on'\r\n", Sec, "KT", 64, "\"on'"},
        ReadCase{"LoneQuoteKept", "[INIDATA]\r\nKT=\"\r\n", Sec, "KT", 64, "\""},
        ReadCase{"QuoteOnlyAtOneEndKept", "[INIDATA]\r\nKT=\"on\r\n", Sec, "KT", 64, "\"on"},
        ReadCase{"EmptyValueIsNotDefault", "[INIDATA]\r\nKT=\r\n", Sec, "KT", 64, ""},
        ReadCase{"EqualsInValue", "[INIDATA]\r\nKT=a=b\r\n", Sec, "KT", 64, "a=b"},
        ReadCase{"MissingSection", "[OTHER]\r\nKT=5\r\n", Sec, "KT", 64, "def"},
        ReadCase{"MissingKey", "[INIDATA]\r\nST=5\r\n", Sec, "KT", 64, "def"},
        ReadCase{"KeyBeforeAnySection", "KT=5\r\n[INIDATA]\r\nST=1\r\n", Sec, "KT", 64, "def"},
        ReadCase{"KeyOfFollowingSection", "[INIDATA]\r\n[B]\r\nKT=5\r\n", Sec, "KT", 64, "def"},
        ReadCase{"FirstKeyWins", "[INIDATA]\r\nKT=1\r\nkt=2\r\n", Sec, "KT", 64, "1"},
        ReadCase{"FirstSectionWins", "[INIDATA]\r\nST=1\r\n[inidata]\r\nKT=9\r\n", Sec, "KT", 64, "def"},
        ReadCase{"CommentsAndOtherLinesSkipped",
                 "; KT=7\r\njunk\r\n[INIDATA]\r\n;KT=7\r\nKT\r\n\r\n[x\r\nKT=3\r\n", Sec, "KT", 64, "3"},
        ReadCase{"HeaderWithoutCloseIsNoHeader", "[B]\r\n[INIDATA\r\nKT=5\r\n", Sec, "KT", 64, "def"},
        ReadCase{"CapacityCutsValue", "[INIDATA]\r\nSWP=onward\r\n", Sec, "SWP", 3, "on"},
        ReadCase{"CapacityCutsDefault", "", Sec, "SWP", 3, "de"},
        ReadCase{"CapacityOne", "[INIDATA]\r\nKT=5\r\n", Sec, "KT", 1, ""},
        ReadCase{"CapacityZero", "[INIDATA]\r\nKT=5\r\n", Sec, "KT", 0, ""},
        ReadCase{"CrOnlyLineEnds", "[A]\rKT=1\r[INIDATA]\rST=1\rKT=5\r", Sec, "KT", 64, "5"},
        ReadCase{"LfOnlyLineEnds", "[A]\nKT=1\n[INIDATA]\nKT=5\n", Sec, "KT", 64, "5"},
        ReadCase{"NoLineEndAtEnd", "[INIDATA]\r\nKT=5", Sec, "KT", 64, "5"},
        ReadCase{"NulEndsValue", "[INIDATA]\r\nKT=ab\0cd\r\n"s, Sec, "KT", 64, "ab"},
        ReadCase{"DoubleByteNamesExact", "[\x93\xfa]\r\nKT=5\r\n", "\x93\xda", "KT", 64, "def"}),
    test::RowName);

// The capacity applies to the default as well: "ERR" with room for 3 comes back as "ER".
TEST(ProfileReadFile, MissingFileGivesDefault) {
  TempDir dir;
  EXPECT_EQ(ProfileFile(dir.file("none.ini")).readString(Sec, "KT", "ERR", 3), "ER");
  EXPECT_EQ(ProfileFile(dir.file("none.ini")).readInt(Sec, "KT", 7), 7);
}

// --- readInt ---------------------------------------------------------------------------

struct IntCase {
  const char* name;
  std::optional<std::string> value;  // nullopt: no such key
  std::int32_t expected;             // the default is 99
};

class ProfileReadInt : public testing::TestWithParam<IntCase> {};

TEST_P(ProfileReadInt, Parses) {
  const IntCase& c = GetParam();
  TempDir dir;
  // The ST line keeps the section in place when the row has no KT, so that Missing tests an absent
  // key and not an absent section.
  dir.write("p.ini", "[INIDATA]\r\nST=3\r\n" + (c.value ? "KT=" + *c.value + "\r\n" : std::string()));
  EXPECT_EQ(ProfileFile(dir.file("p.ini")).readInt(Sec, "KT", 99), c.expected);
}

// An absent or blank value gives the default, but text without leading digits gives 0. Numbers too
// large keep their low 32 bits, read as signed: 4294967298 is 2^32 + 2 and gives 2, and 4294967295
// gives -1. Twenty nines are 10^20 - 1, whose remainder by 2^32 is 1661992959.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileReadInt,
    testing::Values(IntCase{"Plain", "42", 42}, IntCase{"Minus", "-7", -7}, IntCase{"Plus", "+5", 5},
                    IntCase{"BlankThenTrailingLetters", " 12abc", 12}, IntCase{"Letters", "abc", 0},
                    IntCase{"SignOnly", "-", 0}, IntCase{"BlankAfterSign", "- 5", 0},
                    IntCase{"Empty", "", 99}, IntCase{"BlanksOnly", "  \t", 99},
                    IntCase{"Quoted", "\"17\"", 17}, IntCase{"Missing", std::nullopt, 99},
                    IntCase{"Largest", "2147483647", 2147483647},
                    IntCase{"Smallest", "-2147483648", INT32_MIN},
                    IntCase{"TwoToThe32Wraps", "4294967298", 2}, IntCase{"AllOnesIsMinusOne", "4294967295", -1},
                    IntCase{"TwentyNines", "99999999999999999999", 1661992959},
                    IntCase{"NegativeHuge", "-12345678901234567890123", -1900168395}),
    test::RowName);

// --- writing ---------------------------------------------------------------------------

struct WriteCase {
  const char* name;
  std::optional<std::string> before;  // nullopt: no file
  const char* key;
  const char* value;
  std::string after;
};

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

// Compares the whole file, so a change to any other byte shows. The value is then read back
// through the same object, and the listing must hold p.ini alone.
TEST_P(ProfileWrite, ChangesOnlyItsLine) {
  const WriteCase& c = GetParam();
  TempDir dir;
  if (c.before) dir.write("p.ini", *c.before);
  const ProfileFile file(dir.file("p.ini"));
  ASSERT_TRUE(file.writeString(Sec, c.key, c.value));
  EXPECT_EQ(dir.read("p.ini"), c.after);
  // The capacity of 256 is well above the longest value in the table, so nothing is cut here.
  EXPECT_EQ(file.readString(Sec, c.key, "def", 256), c.value);
  EXPECT_EQ(Listing(dir), std::set<std::string>{"p.ini"}) << "temporary file left behind";
}

// KT stands in [A] too, with blanks around its equals sign, so a write that ignores sections or
// tidies other lines would show. The last line has no line end, which must stay so. This string
// must be defined before WriteCases, which copies it during static initialisation.
const std::string Busy = "; top\r\n[A]\r\nKT = 1\r\n\r\n[INIDATA]\r\n  ST = 3 \r\nKT=41\r\n; note\r\n\r\n[B]\r\ny=2";

// A replaced line keeps the key's spelling in the file but loses its blanks and quotes. A new key
// goes right after the section's last key, or after the header if there is none, and so before any
// comment that follows. A missing section is added at the end. New lines take the file's own line
// end, CR LF for an empty or new file. A last line without a line end stays that way when
// replaced, but is given one when something is added after it.
const WriteCase WriteCases[] = {
    WriteCase{"ReplaceInMiddle", Busy, "KT", "42",
              "; top\r\n[A]\r\nKT = 1\r\n\r\n[INIDATA]\r\n  ST = 3 \r\nKT=42\r\n; note\r\n\r\n[B]\r\ny=2"},
    WriteCase{"ReplaceDropsBlanksOfItsLine", Busy, "ST", "4",
              "; top\r\n[A]\r\nKT = 1\r\n\r\n[INIDATA]\r\nST=4\r\nKT=41\r\n; note\r\n\r\n[B]\r\ny=2"},
    WriteCase{"AddKeyAfterLastKey", Busy, "TC", "-5",
              "; top\r\n[A]\r\nKT = 1\r\n\r\n[INIDATA]\r\n  ST = 3 \r\nKT=41\r\nTC=-5\r\n; note\r\n\r\n[B]\r\ny=2"},
    WriteCase{"ReplaceKeepsKeySpelling", "[inidata]\r\nkt=1\r\n", "KT", "2", "[inidata]\r\nkt=2\r\n"},
    WriteCase{"ReplaceLastLineWithoutLineEnd", "[INIDATA]\r\nKT=1", "KT", "2", "[INIDATA]\r\nKT=2"},
    WriteCase{"ReplaceQuotedValue", "[INIDATA]\r\nSWP=\"on\"\r\n", "SWP", "of", "[INIDATA]\r\nSWP=of\r\n"},
    WriteCase{"AddKeyToSectionWithoutKeys", "[INIDATA]\r\n; none\r\n[B]\r\n", "KT", "2",
              "[INIDATA]\r\nKT=2\r\n; none\r\n[B]\r\n"},
    WriteCase{"AddKeyAfterKeyWithoutLineEnd", "[INIDATA]\r\nST=1", "KT", "2", "[INIDATA]\r\nST=1\r\nKT=2\r\n"},
    WriteCase{"AddKeyAfterHeaderWithoutLineEnd", "[INIDATA]", "KT", "2", "[INIDATA]\r\nKT=2\r\n"},
    WriteCase{"AddKeyToFirstOfTwinSections", "[INIDATA]\r\nST=1\r\n[INIDATA]\r\nKT=1\r\n", "KT", "2",
              "[INIDATA]\r\nST=1\r\nKT=2\r\n[INIDATA]\r\nKT=1\r\n"},
    WriteCase{"AddSectionAtEnd", "[A]\r\nx=1\r\n", "KT", "2", "[A]\r\nx=1\r\n[INIDATA]\r\nKT=2\r\n"},
    WriteCase{"AddSectionAfterLastLineWithoutLineEnd", "[A]\r\nx=1", "KT", "2",
              "[A]\r\nx=1\r\n[INIDATA]\r\nKT=2\r\n"},
    WriteCase{"KeyBeforeAnySectionIsNotOurs", "KT=1\r\n", "KT", "2", "KT=1\r\n[INIDATA]\r\nKT=2\r\n"},
    WriteCase{"CreateFile", std::nullopt, "KT", "2", "[INIDATA]\r\nKT=2\r\n"},
    WriteCase{"EmptyFile", "", "KT", "2", "[INIDATA]\r\nKT=2\r\n"},
    WriteCase{"ValueWithSpaces", "[INIDATA]\r\nKT=1\r\n", "KT", "a b  c", "[INIDATA]\r\nKT=a b  c\r\n"},
    WriteCase{"LfOnlyFileGetsLf", "[A]\nx=1\n", "KT", "2", "[A]\nx=1\n[INIDATA]\nKT=2\n"},
    WriteCase{"CrOnlyFileGetsCr", "[INIDATA]\rST=1\r", "KT", "2", "[INIDATA]\rST=1\rKT=2\r"},
    WriteCase{"BinaryJunkKept", "\xff\0\x01junk\r\n[INIDATA]\r\nKT=1\r\n\0\xfe"s, "KT", "2",
              "\xff\0\x01junk\r\n[INIDATA]\r\nKT=2\r\n\0\xfe"s},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, testing::ValuesIn(WriteCases),
                         test::RowName);

// A shared install: the folder lets no new file be made, the file may be written. The same
// writes then go over the file itself, which keeps its inode and mode; there is no file to
// create.
class ProfileWriteInPlace : public testing::TestWithParam<WriteCase> {};

// Rows with a file must give the same bytes as ProfileWrite does, and rows without one must fail
// and leave the folder empty.
TEST_P(ProfileWriteInPlace, SameTextInTheSameFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
  const WriteCase& c = GetParam();
  TempDir dir;
  // The word struct is needed here because the function stat hides the type of the same name.
  struct stat before {};
  if (c.before) {
    dir.write("p.ini", *c.before);
    fs::permissions(dir.file("p.ini"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(stat(dir.file("p.ini").c_str(), &before), 0);
  }
  // Read and search permission let the file be found and opened, but without write permission no
  // temporary file can be made and no rename done.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const bool ok = ProfileFile(dir.file("p.ini")).writeString(Sec, c.key, c.value);
  // Given back before the first check, because a failing ASSERT leaves the test at once and would
  // leave the folder locked.
  fs::permissions(dir.path(), fs::perms::owner_all);

  if (!c.before) {
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Listing(dir).empty());
    return;
  }
  ASSERT_TRUE(ok);
  EXPECT_EQ(dir.read("p.ini"), c.after);
  struct stat after {};
  ASSERT_EQ(stat(dir.file("p.ini").c_str(), &after), 0);
  // A rename of a new file over the old one would give another inode; the same number shows that
  // the bytes went into the existing file.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(Listing(dir), std::set<std::string>{"p.ini"});
}

// Takes the same table as ProfileWrite, so a row added there must hold for both ways of writing.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileWriteInPlace, testing::ValuesIn(WriteCases),
                         test::RowName);

// The mode used is 0640. A file newly made under the common umask of 022 would have 0644, so a
// replacement that does not take over the old mode shows.
TEST(ProfileWriteFile, KeepsPermissionBits) {
  TempDir dir;
  dir.write("p.ini", "[INIDATA]\r\nKT=1\r\n");
  fs::permissions(dir.file("p.ini"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(ProfileFile(dir.file("p.ini")).writeString(Sec, "KT", "2"));
  EXPECT_EQ(fs::status(dir.file("p.ini")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A new file asks for 0666, and umask 027 leaves 0640 of it. The umask belongs to the whole
// process, so the old one is set again before anything is checked.
TEST(ProfileWriteFile, NewFileFollowsUmask) {
  TempDir dir;
  const mode_t old = umask(027);
  const bool ok = ProfileFile(dir.file("p.ini")).writeString(Sec, "KT", "2");
  umask(old);
  ASSERT_TRUE(ok);
  EXPECT_EQ(fs::status(dir.file("p.ini")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Two links in a row: p.ini leads to real/hop.ini, which leads to the p.ini beside it. Resolving
// the second link against the outer folder would lead back to the first link and never reach the
// file. Both links must still be links afterwards, so the rename has to happen at the final
// target.
TEST(ProfileWriteFile, WritesThroughSymlinks) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  dir.write("real/p.ini", "[INIDATA]\r\nKT=1\r\n");
  fs::create_symlink("p.ini", dir.path() / "real" / "hop.ini");  // relative to its own folder
  fs::create_symlink(dir.path() / "real" / "hop.ini", dir.path() / "p.ini");
  ASSERT_TRUE(ProfileFile(dir.file("p.ini")).writeString(Sec, "KT", "2"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "p.ini"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "real" / "hop.ini"));
  EXPECT_EQ(dir.read("real/p.ini"), "[INIDATA]\r\nKT=2\r\n");
}

// The link leads to a file that does not exist yet. The write must create that file and leave the
// link itself in place.
TEST(ProfileWriteFile, DanglingSymlinkCreatesItsTarget) {
  TempDir dir;
  fs::create_symlink("target.ini", dir.path() / "p.ini");
  ASSERT_TRUE(ProfileFile(dir.file("p.ini")).writeString(Sec, "KT", "2"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "p.ini"));
  EXPECT_EQ(dir.read("target.ini"), "[INIDATA]\r\nKT=2\r\n");
}

// --- bad input -------------------------------------------------------------------------

struct BadCase {
  const char* name;
  std::function<void(const TempDir&)> setup;  // makes p.ini (or not)
  // Where this is true, the setup must not hold a KT, since the test expects the old text to
  // remain whole as the beginning of the new file.
  bool writes;                                // whether a write may succeed
  bool needsNonRoot = false;                  // root ignores the permission that makes it fail
};

// The step of 37 is odd, so each run of 256 characters holds every byte value once, null, CR, LF
// and brackets included. The text is the same on every run, which keeps a failure repeatable.
std::string Junk() {
  std::string s;
  for (int i = 0; i < 4096; ++i) s += static_cast<char>((i * 37) & 0xFF);
  return s;
}

class ProfileBadInput : public testing::TestWithParam<BadCase> {};

// Reads first, then tries one write and compares the folder before and after. Checks use EXPECT,
// so that a failed one does not end the test before the folder's permissions are given back.
TEST_P(ProfileBadInput, ReadsDefaultAndWritesSafely) {
  const BadCase& c = GetParam();
  if (c.needsNonRoot && geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
  TempDir dir;
  c.setup(dir);
  const ProfileFile file(dir.file("p.ini"));
  EXPECT_EQ(file.readString(Sec, "KT", "def", 16), "def");
  EXPECT_EQ(file.readInt(Sec, "KT", 5), 5);

  // False for a folder or a link loop in the place of p.ini; there is then no old text to compare,
  // only the fact that it is still no file.
  const bool wasFile = IsFile(dir.file("p.ini"));
  const std::string before = wasFile ? dir.read("p.ini") : std::string();
  const auto listing = Listing(dir);
  const bool ok = file.writeString(Sec, "KT", "7");
  EXPECT_EQ(ok, c.writes);
  if (ok) {
    EXPECT_EQ(file.readInt(Sec, "KT", 5), 7);
    // The new key or section is added after everything these setups contain, so the old bytes must
    // stand unchanged at the front.
    EXPECT_EQ(dir.read("p.ini").substr(0, before.size()), before);
  } else {
    EXPECT_EQ(IsFile(dir.file("p.ini")), wasFile);
    if (wasFile) {
      EXPECT_TRUE(dir.read("p.ini") == before) << "old file changed";
    }
  }
  // Adds the owner's rights without touching the other bits, so that a folder locked by the setup
  // can be emptied again.
  fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
  auto expected = listing;
  // Has no effect when p.ini was listed already; it matters for MissingFile, where the write
  // creates it.
  if (ok) expected.insert("p.ini");
  EXPECT_EQ(Listing(dir), expected) << "stray temporary file";
}

// ReadOnlyFile is not marked needsNonRoot, so the write must be refused for root as well, although
// the folder is writable and a rename could replace the file. SymlinkLoop makes p.ini point to
// itself, which gives neither a file to read nor a target to create.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileBadInput,
    testing::Values(
        BadCase{"MissingFile", [](const TempDir&) {}, true},
        BadCase{"EmptyFile", [](const TempDir& d) { d.write("p.ini", ""); }, true},
        BadCase{"BinaryJunk", [](const TempDir& d) { d.write("p.ini", Junk()); }, true},
        BadCase{"FiveMegabyteLine", [](const TempDir& d) { d.write("p.ini", std::string(5 << 20, 'k')); }, true},
        BadCase{"TenMegabytesOfKeys",
                [](const TempDir& d) {
                  // Fills the section with about two million keys named K. None may pass for KT,
                  // which merely begins with the same letter, and the new key has to go after the
                  // last of them.
                  std::string s = "[INIDATA]\r\n";
                  while (s.size() < (10u << 20)) s += "K=1\r\n";
                  d.write("p.ini", s);
                },
                true},
        BadCase{"NoTrailingLineEnd", [](const TempDir& d) { d.write("p.ini", "[INIDATA]\r\nST=1"); }, true},
        BadCase{"ReadOnlyFile",
                [](const TempDir& d) {
                  d.write("p.ini", "[INIDATA]\r\nST=1\r\n");
                  fs::permissions(d.file("p.ini"), fs::perms::owner_read | fs::perms::group_read);
                },
                false},
        BadCase{"FolderInItsPlace", [](const TempDir& d) { fs::create_directory(d.file("p.ini")); }, false},
        BadCase{"SymlinkLoop", [](const TempDir& d) { fs::create_symlink("p.ini", d.file("p.ini")); }, false},
        BadCase{"UnwritableFolderWritesInPlace",
                [](const TempDir& d) {
                  d.write("p.ini", "[INIDATA]\r\nST=1\r\n");
                  // The file must exist before this, as nothing can be created in the folder
                  // afterwards.
                  fs::permissions(d.path(), fs::perms::owner_read | fs::perms::owner_exec);
                },
                true, true},
        BadCase{"UnwritableFolderWithoutFile",
                [](const TempDir& d) { fs::permissions(d.path(), fs::perms::owner_read | fs::perms::owner_exec); },
                false, true},
        BadCase{"UnwritableFolderAndReadOnlyFile",
                [](const TempDir& d) {
                  d.write("p.ini", "[INIDATA]\r\nST=1\r\n");
                  // Closes both ways of writing: the file cannot be opened for writing, and the
                  // locked folder takes no replacement.
                  fs::permissions(d.file("p.ini"), fs::perms::owner_read);
                  fs::permissions(d.path(), fs::perms::owner_read | fs::perms::owner_exec);
                },
                false, true},
        BadCase{"UnreadableFile",
                [](const TempDir& d) {
                  // KT is present here, yet the read must give the default, because the file
                  // cannot be opened for reading. The write must fail too, since it would have to
                  // build the new text from contents it cannot see.
                  d.write("p.ini", "[INIDATA]\r\nKT=3\r\n");
                  fs::permissions(d.file("p.ini"), fs::perms::owner_write);
                },
                false, true}),
    test::RowName);

}  // namespace
}  // namespace qv
