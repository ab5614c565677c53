/*
 * Checks how a speech line typed into seven boxes is saved: the boxes are joined with the
 * full-width solidus, converted to full width, encoded in code page 932 and appended to the speech
 * file, after which the ST count in the settings file goes up by one. Many of the tests make one
 * of these steps fail and then look at what is left on disk. The line and the count must agree,
 * save for the NotCounted result, where the line is in the file but ST stays as it was. The last
 * part checks the message the user gets for each kind of failure.
 */
#include "dialogs/speechstore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "common/appdir.h"
#include "common/settings.h"
#include "support/named_rows.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

// --- joining the boxes

struct JoinCase {
  const char* name;
  // Boxes not listed stay empty, so {u"A"} stands for one filled box and six empty ones.
  SpeechBoxes boxes;
  std::u16string line;
  bool empty;
};

class JoinBoxesTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinBoxesTest, JoinsUpToTheLastNonEmptyBox) {
  const JoinCase& c = GetParam();
  std::u16string line = JoinBoxes(c.boxes);
  EXPECT_EQ(line, c.line);
  EXPECT_EQ(IsEmptyLine(line), c.empty);
}

// Separators are written up to the last filled box and none after it: box 0 alone gives just "A",
// while box 6 alone gives six separators before its text. A box holding spaces counts as filled.
INSTANTIATE_TEST_SUITE_P(
    Table, JoinBoxesTest,
    testing::Values(
        JoinCase{"OnlyBox0", {u"A"}, u"A", false},
        JoinCase{"Boxes0And2", {u"A", u"", u"C"}, u"A／／C", false},
        JoinCase{"OnlyBox1", {u"", u"B"}, u"／B", false},
        JoinCase{"Boxes0To5", {u"A", u"B", u"C", u"D", u"E", u"F"}, u"A／B／C／D／E／F", false},
        JoinCase{"OnlyBox6", {u"", u"", u"", u"", u"", u"", u"G"}, u"／／／／／／G", false},
        JoinCase{"AllSeven", {u"A", u"B", u"C", u"D", u"E", u"F", u"G"}, u"A／B／C／D／E／F／G",
                 false},
        JoinCase{"AllEmpty", {}, u"", true},
        JoinCase{"SpacesAreNotEmpty", {u"", u"  "}, u"／  ", false}),
    test::RowName);

TEST(IsEmptyLineTest, OnlySeparatorsCountAsEmpty) {
  EXPECT_TRUE(IsEmptyLine(u"／／／"));
  EXPECT_FALSE(IsEmptyLine(u"／ ／"));
  EXPECT_FALSE(IsEmptyLine(u"/"));  // the half-width one is no RowSep
}

// --- the solidus filter

struct SolidusCase {
  const char* name;
  std::u16string text;
  bool hasSolidus;
  std::u16string removed;
};

class SolidusTest : public testing::TestWithParam<SolidusCase> {};

// Where hasSolidus is false, removed equals the text, so the two functions must agree on what a
// solidus is.
TEST_P(SolidusTest, FindsAndRemovesBothSolidi) {
  const SolidusCase& c = GetParam();
  EXPECT_EQ(HasSolidus(c.text), c.hasSolidus);
  EXPECT_EQ(RemoveSolidi(c.text), c.removed);
}

// Characters that code page 932 lacks must pass through here unharmed, surrogate pairs included.
// Refusing them is the job of StoreSpeechLine, which reports them as Unencodable.
INSTANTIATE_TEST_SUITE_P(
    Table, SolidusTest,
    testing::Values(SolidusCase{"HalfWidth", u"a/b", true, u"ab"},
                    SolidusCase{"FullWidth", u"a／b", true, u"ab"},
                    SolidusCase{"None", u"あいう", false, u"あいう"},
                    SolidusCase{"Both", u"/a／/", true, u"a"},
                    SolidusCase{"Empty", u"", false, u""},
                    SolidusCase{"Backslash", u"a\\b", false, u"a\\b"},
                    SolidusCase{"AfterCharacterOutsideCodePage", u"😀/", true, u"😀"},
                    SolidusCase{"CharacterOutsideCodePageAlone", u"😀𠮷", false, u"😀𠮷"},
                    // Look-alikes: code page 932 holds none of the first three, and gives
                    // the full-width reverse solidus 0x815F, one past "／".
                    SolidusCase{"DivisionSlash", u"a\u2215b", false, u"a\u2215b"},
                    SolidusCase{"FractionSlash", u"a\u2044b", false, u"a\u2044b"},
                    SolidusCase{"BigSolidus", u"a\u29F8b", false, u"a\u29F8b"},
                    SolidusCase{"FullWidthReverseSolidus", u"a＼b", false, u"a＼b"}),
    test::RowName);

// --- the store

class StoreTest : public testing::Test {
 protected:
  std::string speech() const { return dir.read(SpeechFileName); }
  // The fallback -999 is a value that no test stores, so a missing ST cannot pass for a real
  // count.
  std::int32_t st() const { return SettingsFile(dir.appDir()).readInt(KeyST, -999); }
  // A failed ASSERT leaves this helper but not the test that called it.
  void setSt(std::int32_t v) const { ASSERT_TRUE(SettingsFile(dir.appDir()).writeInt(KeyST, v)); }

  test::TempDir dir;
};

TEST_F(StoreTest, EmptyStoreChangesNothing) {
  dir.write(SpeechFileName, "x\r\n");
  setSt(5);
  // The whole settings file is kept for comparison, so a change to any other key would show as
  // well as one to ST.
  std::string ini = dir.read(SettingsFileName);

  StoreResult r = StoreSpeechLine(dir.appDir(), {});
  EXPECT_EQ(r.status, StoreStatus::Empty);
  EXPECT_EQ(speech(), "x\r\n");
  EXPECT_EQ(dir.read(SettingsFileName), ini);
}

TEST_F(StoreTest, MissingFileIsCreatedWithOneLineInCodePage932) {
  StoreResult r = StoreSpeechLine(dir.appDir(), {u"あ", u"b"});
  ASSERT_EQ(r.status, StoreStatus::Stored) << r.error;
  EXPECT_EQ(speech(), "\x82\xA0\x81\x5E\x82\x82\r\n");  // あ／ｂ CR LF
  EXPECT_EQ(r.newCount, 2);  // ST missing counts as 1
  EXPECT_EQ(st(), 2);
  // The owner must be able to write to a newly created file, or the next store could not append to
  // it.
  EXPECT_EQ(fs::status(dir.file(SpeechFileName)).permissions() & fs::perms::owner_write,
            fs::perms::owner_write);
}

TEST_F(StoreTest, HalfWidthTextIsStoredFullWidth) {
  // The first box becomes ａ１ and a full-width space (0x8140). The empty second box leaves two
  // separators (0x815E) in a row, and the solidus typed after Z adds one at the end.
  ASSERT_EQ(StoreSpeechLine(dir.appDir(), {u"a1 ", u"", u"Z/"}).status, StoreStatus::Stored);
  // ａ１　／／Ｚ／: the half-width solidus becomes a row break too
  EXPECT_EQ(speech(), "\x82\x81\x82\x50\x81\x40\x81\x5E\x81\x5E\x82\x79\x81\x5E\r\n");
}

// Forms that Linux input methods type: mozc gives 〜 for "~".
TEST_F(StoreTest, InputMethodJisFormsAreStored) {
  // U+301C and U+2212 are the JIS readings of the codes 0x8160 and 0x817C, which Microsoft's table
  // maps to U+FF5E and U+FF0D. The encoder has to accept both forms, or ordinary typed text would
  // be refused as unencodable.
  ASSERT_EQ(StoreSpeechLine(dir.appDir(), {u"\u301C\u2212"}).status, StoreStatus::Stored);
  EXPECT_EQ(speech(), "\x81\x60\x81\x7C\r\n");  // ～－
}

TEST_F(StoreTest, CountIsRaisedFromTheFileValue) {
  setSt(41);
  EXPECT_EQ(StoreSpeechLine(dir.appDir(), {u"A"}).newCount, 42);
  setSt(10);  // changed behind the dialog's back: the file wins
  EXPECT_EQ(StoreSpeechLine(dir.appDir(), {u"B"}).newCount, 11);
  EXPECT_EQ(st(), 11);
  EXPECT_EQ(speech(), "\x82\x60\r\n\x82\x61\r\n");
}

struct ExistingCase {
  const char* name;
  const char* before;  // nullptr: no file
  const char* kept;    // what precedes the new line afterwards
};

// StoreTest is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class StoreAfterExistingTest : public StoreTest,
                               public testing::WithParamInterface<ExistingCase> {};

TEST_P(StoreAfterExistingTest, NewLineNeverMergesWithTheLastOne) {
  const ExistingCase& c = GetParam();
  // A null pointer means that no file exists, which is a different start from an empty file.
  if (c.before) dir.write(SpeechFileName, c.before);
  ASSERT_EQ(StoreSpeechLine(dir.appDir(), {u"A"}).status, StoreStatus::Stored);
  EXPECT_EQ(speech(), std::string(c.kept) + "\x82\x60\r\n");
}

// A lone LF or lone CR already ends a line, as it does for ReadSpeechLines, so nothing is added
// after it. Only "x\r\ny" gets a CR LF first; without it the new text would become part of the
// line "y".
INSTANTIATE_TEST_SUITE_P(Table, StoreAfterExistingTest,
                         testing::Values(ExistingCase{"NoFile", nullptr, ""},
                                         ExistingCase{"EmptyFile", "", ""},
                                         ExistingCase{"EndsWithCrLf", "x\r\ny\r\n", "x\r\ny\r\n"},
                                         ExistingCase{"EndsWithLf", "x\n", "x\n"},
                                         ExistingCase{"EndsWithLoneCr", "x\r", "x\r"},
                                         ExistingCase{"LastLineUnended", "x\r\ny", "x\r\ny\r\n"}),
                         test::RowName);

struct UnencodableCase {
  const char* name;
  SpeechBoxes boxes;
  // Whole code points, not UTF-16 units: a surrogate pair gives one entry.
  std::vector<char32_t> chars;
};

class StoreUnencodableTest : public StoreTest,
                             public testing::WithParamInterface<UnencodableCase> {};

TEST_P(StoreUnencodableTest, WritesNothingAndNamesTheCharacters) {
  const UnencodableCase& c = GetParam();
  dir.write(SpeechFileName, "x\r\n");
  setSt(3);
  StoreResult r = StoreSpeechLine(dir.appDir(), c.boxes);
  EXPECT_EQ(r.status, StoreStatus::Unencodable);
  EXPECT_EQ(r.unencodable, c.chars);
  EXPECT_EQ(speech(), "x\r\n");
  EXPECT_EQ(st(), 3);
}

// In the last case the first emoji stands in both boxes but is listed once, at the place where it
// first occurs.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreUnencodableTest,
    testing::Values(UnencodableCase{"Emoji", {u"a😀"}, {U'\U0001F600'}},
                    UnencodableCase{"KanjiOutsideCodePage", {u"", u"𠮷野家"}, {U'\U00020BB7'}},
                    UnencodableCase{"EachOnceInOrder", {u"😀a𠮷", u"😀"},
                                    {U'\U0001F600', U'\U00020BB7'}}),
    test::RowName);

// A store either puts its line in the file and counts it, or leaves both file and count.
struct NoLostLineCase {
  const char* name;
  // Runs after the count 7 and a one-line speech file are in place, and spoils that state in the
  // way the case needs.
  std::function<void(const test::TempDir&)> setup;
  bool needsPermissions;  // root writes through permission bits
  StoreStatus status;
  int error;              // for FileError
  std::int32_t newCount;  // for Stored
  std::int32_t count;     // ST in the file afterwards
  bool appended;
};

class StoreNoLostLineTest : public StoreTest, public testing::WithParamInterface<NoLostLineCase> {};

TEST_P(StoreNoLostLineTest, FileAndCountAgree) {
  const NoLostLineCase& c = GetParam();
  // Root could write in spite of the removed permission bits, so the expected EACCES would not
  // come.
  if (c.needsPermissions && ::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  // Both files must be written before setup runs, since setup may take away the right to write to
  // them or to create files in the folder.
  setSt(7);
  dir.write(SpeechFileName, "x\r\n");
  c.setup(dir);

  StoreResult r = StoreSpeechLine(dir.appDir(), {u"A"});
  EXPECT_EQ(r.status, c.status) << r.error;
  if (r.status == StoreStatus::FileError) {
    EXPECT_EQ(r.error, c.error) << std::strerror(r.error);
  } else {
    EXPECT_EQ(r.newCount, c.newCount);
  }
  EXPECT_EQ(st(), c.count);
  // Deleting a folder's entries needs write permission on the folder, so the permissions that a
  // case took away are given back before the fixture ends.
  fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
  // The check follows symbolic links, so /dev/full is passed over along with the folder and the
  // missing file. Reading /dev/full would deliver zero bytes without end.
  if (fs::is_regular_file(dir.file(SpeechFileName))) {
    EXPECT_EQ(speech(), c.appended ? "x\r\n\x82\x60\r\n" : "x\r\n");
  }
}

constexpr std::int32_t MaxCount = std::numeric_limits<std::int32_t>::max();

// After the setup, each row gives needsPermissions, status, error, newCount, count and appended.
// The failing cases leave the count at 7 and the file as it was; a normal store turns 7 into 8.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreNoLostLineTest,
    testing::Values(
        NoLostLineCase{"FolderInPlaceOfTheFile",
                       [](const test::TempDir& d) {
                         fs::remove(d.file(SpeechFileName));
                         fs::create_directory(d.file(SpeechFileName));
                       },
                       false, StoreStatus::FileError, EISDIR, 0, 7, false},
        NoLostLineCase{"ReadOnlyFile",
                       [](const test::TempDir& d) {
                         fs::permissions(d.file(SpeechFileName), fs::perms::owner_read);
                       },
                       true, StoreStatus::FileError, EACCES, 0, 7, false},
        NoLostLineCase{"UnwritableFolderWithoutFile",
                       [](const test::TempDir& d) {
                         // The file has to go first: in a folder without write permission an
                         // existing file can still be opened for writing, but a new one cannot be
                         // created.
                         fs::remove(d.file(SpeechFileName));
                         fs::permissions(d.path(), fs::perms::owner_read | fs::perms::owner_exec);
                       },
                       true, StoreStatus::FileError, EACCES, 0, 7, false},
        NoLostLineCase{"DiskFull",
                       [](const test::TempDir& d) {
                         fs::remove(d.file(SpeechFileName));
                         // On Linux /dev/full can be opened like a normal file, but writing to it
                         // fails with ENOSPC. The failure thus comes after a successful open,
                         // unlike in the cases above.
                         fs::create_symlink("/dev/full", d.file(SpeechFileName));
                       },
                       false, StoreStatus::FileError, ENOSPC, 0, 7, false},
        NoLostLineCase{"SharedInstallFolderUnwritable",
                       [](const test::TempDir& d) {
                         // Both files exist and stay writable; just the folder is closed. Storing
                         // must therefore write them in place, because a new file renamed over the
                         // old one would need write permission on the folder.
                         fs::permissions(d.path(), fs::perms::owner_read | fs::perms::owner_exec);
                       },
                       true, StoreStatus::Stored, 0, 8, 8, true},
        NoLostLineCase{"CountAtItsLargestStays",
                       [](const test::TempDir& d) {
                         // One more than 2147483647 would overflow the 32-bit count, so it stays
                         // put and the result is still Stored.
                         ASSERT_TRUE(SettingsFile(d.appDir()).writeInt(KeyST, MaxCount));
                       },
                       false, StoreStatus::Stored, 0, MaxCount, MaxCount, true}),
    test::RowName);

// A write cut short (here by a file size limit one byte past the old end) takes back its
// part line: left there, it would count as a line and push every later one past the count.
TEST_F(StoreTest, WriteCutShortLeavesNoPartLine) {
  setSt(7);
  dir.write(SpeechFileName, "x\r\n");
  struct sigaction ignore {}, old {};
  // By default SIGXFSZ ends the process. When it is ignored, a write past the limit fails with
  // EFBIG, which the code under test can handle.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
  struct rlimit limit {}, saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Starting from the saved limits keeps the hard limit as it was, so the soft one can be raised
  // again afterwards without special rights.
  limit = saved;
  limit.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

  // The limit and the signal setting hold for the whole process, so both are restored right after
  // this call, before any check that could write output or leave the test.
  StoreResult r = StoreSpeechLine(dir.appDir(), {u"A"});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &old, nullptr);

  EXPECT_EQ(r.status, StoreStatus::FileError);
  EXPECT_EQ(r.error, EFBIG);
  EXPECT_EQ(speech(), "x\r\n");
  EXPECT_EQ(st(), 7);
}

// The line is in the file but the count could not be raised: told apart from a stored line,
// with the count as it stands; the next store starts again from the file's value.
TEST_F(StoreTest, UnwritableSettingsSaveTheLineUncounted) {
  setSt(7);
  dir.write(SpeechFileName, "x\r\n");
  fs::permissions(dir.file(SettingsFileName), fs::perms::owner_read);

  // The result follows from the order of the two writes, the line first and then the count. With
  // the count first, a failed append would leave ST one too high.
  StoreResult r = StoreSpeechLine(dir.appDir(), {u"A"});
  EXPECT_EQ(r.status, StoreStatus::NotCounted);
  EXPECT_EQ(r.newCount, 7);
  EXPECT_EQ(st(), 7);
  EXPECT_EQ(speech(), "x\r\n\x82\x60\r\n");
}

// --- what the user is told

TEST(StoreProblemTextTest, JapaneseAndNamingTheFile) {
  auto fileError = [](int error) {
    StoreResult r;
    r.status = StoreStatus::FileError;
    r.error = error;
    return r;
  };
  StoreResult notCounted;
  notCounted.status = StoreStatus::NotCounted;
  StoreResult unencodable;
  unencodable.status = StoreStatus::Unencodable;
  unencodable.unencodable = {U'\U0001F600', U'\U00020BB7'};

  // The opening shared by the file errors: what failed, and the full path made from the folder and
  // the file name. The NotCounted text names the settings file instead, and the Unencodable text
  // names no file but lists the characters.
  const std::string speechFile = "セリフファイルに書き込めませんでした。\n/opt/qv/qv_s01.txt\n";
  // EACCES and EPERM share one text. An error without a text of its own is shown by its number,
  // taken here from EIO itself because the value depends on the platform.
  const struct {
    const char* name;
    StoreResult result;
    std::string text;
  } cases[] = {
      {"NoPermission", fileError(EACCES), speechFile + "このファイルに書き込む権限がありません。"},
      {"NotPermitted", fileError(EPERM), speechFile + "このファイルに書き込む権限がありません。"},
      {"FolderInPlace", fileError(EISDIR), speechFile + "ファイルの場所に同じ名前のフォルダーがあります。"},
      {"DiskFull", fileError(ENOSPC), speechFile + "ディスクがいっぱいです。"},
      {"QuotaReached", fileError(EDQUOT), speechFile + "ディスクの使用量が上限に達しています。"},
      {"ReadOnlyFileSystem", fileError(EROFS), speechFile + "読み取り専用のファイルシステムにあります。"},
      {"OtherByNumber", fileError(EIO), speechFile + "予期しないエラーが起きました（エラー番号 " +
                                            std::to_string(EIO) + "）。"},
      {"SavedButNotCounted", notCounted,
       "セリフは保存しましたが、セリフの数に入れられなかったため、吹き出しには出ません。\n"
       "設定ファイルに書き込めませんでした。\n/opt/qv/qv01.ini"},
      {"Unencodable", unencodable, "次の文字はセリフファイルに保存できません：😀𠮷"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is passed with its closing slash, which the expected paths rely on.
    EXPECT_EQ(StoreProblemText(c.result, "/opt/qv/"), c.text);
  }
}

}  // namespace
}  // namespace qv
