/*
 * Checks how a balloon gets its text: the date, launch count and running time remarks, the limit
 * on the speech count, the reading of lines from the speech file, and the pick among these. The
 * pick tests write a settings file and a speech file into a temporary folder, hand PickSpeechRows
 * one scripted random number and compare the rows that come back. The candidates stand in a fixed
 * order, the three remarks first and then the file's lines up to the ST setting, and the random
 * number selects a slot in that list.
 */
#include "balloon/speech.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/speechtext.h"
#include "support/named_rows.h"
#include "support/scripted_random.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using Rows = std::vector<std::u16string>;
using test::PrintTo;
// The largest double below 1, the top end of a draw from 0 up to but not including 1, so it must
// land on the last candidate and not one past it.
const double JustBelowOne = std::nextafter(1.0, 0.0);

// --- the three built-in remarks

TEST(DateRemark, TwelveHourClockAndDesignators) {
  // Hour 0 shows as 12 with the morning word and hour 12 as 12 with the afternoon word, while 13
  // becomes 01. The year is padded to four digits, so 987 gives 0987.
  const struct {
    LocalDateTime now;
    std::u16string text;
  } cases[] = {
      {{2024, 3, 5, 0, 7}, u"今日は、2024年03月05日です。　／今は、午前12:07です。"},
      {{2024, 12, 31, 11, 59}, u"今日は、2024年12月31日です。　／今は、午前11:59です。"},
      {{1999, 1, 1, 12, 0}, u"今日は、1999年01月01日です。　／今は、午後12:00です。"},
      {{2001, 10, 9, 13, 5}, u"今日は、2001年10月09日です。　／今は、午後01:05です。"},
      {{2001, 10, 9, 23, 59}, u"今日は、2001年10月09日です。　／今は、午後11:59です。"},
      {{987, 7, 20, 1, 0}, u"今日は、0987年07月20日です。　／今は、午前01:00です。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.now.year << "-" << c.now.month << "-" << c.now.day << " "
                                    << c.now.hour << ":" << c.now.minute);
    EXPECT_EQ(DateRemark(c.now, u"午前", u"午後"), c.text);
  }
  EXPECT_EQ(DateRemark({2024, 3, 5, 15, 30}, u"AM", u"PM"), u"今日は、2024年03月05日です。　／今は、PM03:30です。");
}

TEST(LaunchCountRemark, DecimalWithSign) {
  EXPECT_EQ(LaunchCountRemark(2), u"ありがとう、／今回で起動回数は2回ですね。");
  EXPECT_EQ(LaunchCountRemark(12345), u"ありがとう、／今回で起動回数は12345回ですね。");
  EXPECT_EQ(LaunchCountRemark(-7), u"ありがとう、／今回で起動回数は-7回ですね。");
}

TEST(RunningTimeRemark, ElapsedSinceStartInFullWidth) {
  // Times are in milliseconds: 3724000 - 1000 = 3723000, which is 1 h 2 min 3 s, and swapping the
  // two gives the same text. Leading units that are zero are left out, as in the 3 s row. The 1193
  // h 2 min 47 s of the last row is 4294967 s, or 2^32 - 1 ms in whole seconds.
  const struct {
    std::int32_t start, now;
    std::u16string shown;
  } cases[] = {
      {1000, 3724000, u"起動開始から　１　時間　２　分　３　秒／たちましたね。"},
      {3724000, 1000, u"起動開始から　１　時間　２　分　３　秒／たちましたね。"},
      {-1000, 2000, u"起動開始から　３　秒／たちましたね。"},
      {0, -1, u"起動開始から　１１９３　時間　２　分　４７　秒／たちましたね。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.now);
    EXPECT_EQ(ToFullWidth(RunningTimeRemark(c.start, c.now)), c.shown);
  }
}

TEST(ClampSpeechCount, Range) {
  // The smallest int is written as a subtraction because the literal 2147483648 does not fit in an
  // int. The other inputs sit on both sides of the bounds 0 and 32764.
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {-2147483647 - 1, 0}, {-1, 0}, {0, 0}, {1, 1}, {32764, 32764}, {32765, 32764}, {2147483647, 32764}};
  for (auto [in, out] : cases) EXPECT_EQ(ClampSpeechCount(in), out) << in;
}

// --- reading the speech file

struct ReadCase {
  const char* name;
  std::string bytes;
  // The largest number of lines to return; zero or a negative number gives none, and a shorter
  // file gives fewer.
  std::int32_t count;
  std::vector<std::string> lines;
};

class ReadSpeechLinesTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadSpeechLinesTest, Reads) {
  test::TempDir dir;
  dir.write("qv_s01.txt", GetParam().bytes);
  EXPECT_EQ(ReadSpeechLines(dir.file("qv_s01.txt"), GetParam().count), GetParam().lines);
}

// With a CR after it, that CR is the last byte of the first read (65535 + 1 = 65536) and a
// following LF the first byte of the next. A reader that forgets the CR between reads would report
// an extra empty line.
const std::string Chunk(65535, 'x');  // one short of the 64 KiB read size

// CR LF is one line end, while LF CR is two. In "a\r\r\nb" the first CR ends "a" and the CR LF
// after it ends an empty line. Text after the last line end counts as a line if there is any, so
// "a\r\nb" has two lines and an empty file none.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, ReadSpeechLinesTest,
    testing::Values(
        ReadCase{"CrLf", "a\r\nb\r\n", 5, {"a", "b"}},
        ReadCase{"LoneLf", "a\nb\n", 5, {"a", "b"}},
        ReadCase{"LoneCr", "a\rb\r", 5, {"a", "b"}},
        ReadCase{"Mixed", "a\r\n\nb\rc", 5, {"a", "", "b", "c"}},
        ReadCase{"CrBeforeCrLf", "a\r\r\nb", 5, {"a", "", "b"}},
        ReadCase{"LfThenCrAreTwoEnds", "a\n\rb", 5, {"a", "", "b"}},
        ReadCase{"LastLineWithoutEnding", "a\r\nb", 5, {"a", "b"}},
        ReadCase{"EmptyFile", "", 5, {}},
        ReadCase{"OneEmptyLine", "\r\n", 5, {""}},
        ReadCase{"EmptyLinesKept", "\r\n\r\nz\r\n", 5, {"", "", "z"}},
        ReadCase{"StopsAtCount", "a\r\nb\r\nc\r\n", 2, {"a", "b"}},
        ReadCase{"CountZero", "a\r\n", 0, {}},
        ReadCase{"CountNegative", "a\r\n", -3, {}},
        ReadCase{"BytesKeptUndecoded", "\x82\xA0\x5C\x80\r\n", 1, {"\x82\xA0\x5C\x80"}},
        ReadCase{"NulBytesKept", std::string("a\0b\r\n", 5), 1, {std::string("a\0b", 3)}},
        ReadCase{"CrLfSplitAcrossChunks", Chunk + "\r\nb", 5, {Chunk, "b"}},
        ReadCase{"LoneCrAtChunkEnd", Chunk + "\rb", 5, {Chunk, "b"}},
        ReadCase{"LineSpanningChunks", Chunk + "yz\r\nb", 5, {Chunk + "yz", "b"}}),
    test::RowName);

TEST(ReadSpeechLines, MissingFileOrFolderGivesNoLines) {
  test::TempDir dir;
  EXPECT_TRUE(ReadSpeechLines(dir.file("qv_s01.txt"), 5).empty());
  // A folder of that name takes a different path from a missing file: on Linux opening it for
  // reading can succeed, and the failure comes with the read.
  std::filesystem::create_directory(dir.file("qv_s01.txt"));
  EXPECT_TRUE(ReadSpeechLines(dir.file("qv_s01.txt"), 5).empty());
}

TEST(ReadSpeechLines, OverlongLineKeepsItsFirstMebibyte) {
  constexpr std::size_t Mebibyte = std::size_t{1} << 20;
  std::string head(Mebibyte, 'a');
  for (std::size_t i = 0; i < head.size(); i += 4096) head[i] = 'b';  // not one repeated byte
  test::TempDir dir;
  // The 300000 bytes past the limit must be dropped up to the line end, not handed out as a line
  // of their own. The last line has the same excess but no line end.
  dir.write("qv_s01.txt", head + std::string(300000, 'c') + "\r\nnext\r\n" + head + "tail");
  const auto lines = ReadSpeechLines(dir.file("qv_s01.txt"), 5);
  ASSERT_EQ(lines.size(), 3u);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both megabyte strings on a mismatch.
  EXPECT_TRUE(lines[0] == head);
  EXPECT_EQ(lines[1], "next");
  EXPECT_TRUE(lines[2] == head);
}

// --- the candidate list and the pick

// A program folder with the given settings (section body) and speech file.
struct Folder {
  // An absent value leaves the file unwritten, which is a different case from an empty file.
  explicit Folder(std::optional<std::string> settings, std::optional<std::string> speech = std::nullopt) {
    if (settings) dir.write("qv01.ini", "[INIDATA]\r\n" + *settings);
    if (speech) dir.write("qv_s01.txt", *speech);
  }
  test::TempDir dir;
};

Rows Pick(const Folder& folder, double r) {
  test::ScriptedRandom rng{r};
  SpeechContext ctx;
  ctx.appDir = folder.dir.appDir();
  ctx.rng = &rng;
  ctx.now = {2024, 3, 5, 14, 7};
  ctx.tickNow = 63000;
  ctx.amText = u"午前";
  ctx.pmText = u"午後";
  Rows rows = PickSpeechRows(ctx);
  EXPECT_EQ(rng.used(), 1u) << "one draw per balloon";
  return rows;
}

// These rows are what Pick yields with its fixed clock and the Remarks settings, after conversion
// to full width and splitting at the separator. KT=7 gives the 7, and tick 63000 less TC=1000
// gives 62000 ms, so 1 min 2 s.
const Rows DateRows{u"今日は、２０２４年０３月０５日です。　", u"今は、午後０２：０７です。"};
const Rows LaunchRows{u"ありがとう、", u"今回で起動回数は７回ですね。"};
const Rows RunningRows{u"起動開始から　１　分　２　秒", u"たちましたね。"};
const Rows Line1{u"ＬＩＮＥ１"}, Line2{u"ＬＩＮＥ２"}, Line3{u"ＬＩＮＥ３"};
const std::string ThreeLines = "LINE1\r\nLINE2\r\nLINE3\r\n";
const std::string Remarks = "KT=7\r\nTC=1000\r\n";

TEST(PickSpeechRows, PickTable) {
  const struct {
    const char* name;
    std::string settings;
    std::optional<std::string> speech;  // nothing: no speech file
    // The slot is r times the number of candidates, rounded down. With ST=1 there are four, so
    // 0.75 gives slot 3, the first line, and anything just below it slot 2, the running time. With
    // ST=5 and three lines there are six, so 0.5 gives slot 3 as well.
    double r;
    Rows rows;
  } cases[] = {
      {"St0RemarksOnlyFirst", "ST=0\r\n" + Remarks, ThreeLines, 0.0, DateRows},
      {"St0RemarksOnlyMiddle", "ST=0\r\n" + Remarks, ThreeLines, 0.5, LaunchRows},
      {"St0RemarksOnlyLast", "ST=0\r\n" + Remarks, ThreeLines, JustBelowOne, RunningRows},
      {"St1FourCandidates", "ST=1\r\n" + Remarks, ThreeLines, 0.75, Line1},
      {"St1NeverTheSecondLine", "ST=1\r\n" + Remarks, ThreeLines, JustBelowOne, Line1},
      {"St1JustBelowTheLine", "ST=1\r\n" + Remarks, ThreeLines, std::nextafter(0.75, 0.0), RunningRows},
      {"StDefaultsToOne", Remarks, ThreeLines, JustBelowOne, Line1},
      {"ShortFileOnlyExistingLines", "ST=5\r\n" + Remarks, ThreeLines, JustBelowOne, Line3},
      {"ShortFileFirstLine", "ST=5\r\n" + Remarks, ThreeLines, 0.5, Line1},
      {"MissingFileRemarksAlone", "ST=5\r\n" + Remarks, std::nullopt, JustBelowOne, RunningRows},
      {"NegativeStCountsAsZero", "ST=-4\r\n" + Remarks, ThreeLines, JustBelowOne, RunningRows},
      {"HugeStCountsExistingLines", "ST=99999\r\n" + Remarks, ThreeLines, JustBelowOne, Line3},
      {"EmptyLinePickedGivesNoRows", "ST=1\r\n" + Remarks, "\r\nLINE2\r\n", JustBelowOne, {}},
      {"PickedLineConverted", "ST=1\r\n" + Remarks, "Hi 5/\xB6\xDE\x5C\r\n", JustBelowOne,
       {u"Ｈｉ　５", u"ガ＼"}},
      {"BadBytesShowAsReplacement", "ST=1\r\n" + Remarks, "\x82\xA0\x80/\x82\r\n", JustBelowOne,
       {u"あ\uFFFD", u"\uFFFD"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Pick(Folder(c.settings, c.speech), c.r), c.rows);
  }
}

// ST, KT and TC all read as 1 here, which makes four candidates of a quarter each. The launch
// count shows 1, the running time is 63000 - 1 = 62999 ms and shows as 1 min 3 s, and SECOND stays
// out of reach.
TEST(PickSpeechRows, NoSettingsFileReadsEveryKeyAsOne) {
  const Folder folder(std::nullopt, "ONLY\r\nSECOND\r\n");
  EXPECT_EQ(Pick(folder, std::nextafter(0.5, 0.0)), (Rows{u"ありがとう、", u"今回で起動回数は１回ですね。"}));
  EXPECT_EQ(Pick(folder, std::nextafter(0.75, 0.0)), (Rows{u"起動開始から　１　分　３　秒", u"たちましたね。"}));
  EXPECT_EQ(Pick(folder, JustBelowOne), Rows{u"ＯＮＬＹ"});
}

TEST(PickSpeechRows, EverySlotReachableAndNothingBeyondSt) {
  const Folder folder("ST=2\r\n" + Remarks, ThreeLines + "LINE4\r\n");
  std::set<Rows> seen;
  // Five candidates are 0.2 wide each, so steps of 0.001 hit every slot many times. Comparing
  // whole sets also proves that LINE3 and LINE4 do not turn up.
  for (int i = 0; i < 1000; ++i) seen.insert(Pick(folder, i / 1000.0));
  seen.insert(Pick(folder, JustBelowOne));
  EXPECT_EQ(seen, (std::set<Rows>{DateRows, LaunchRows, RunningRows, Line1, Line2}));
}

}  // namespace
}  // namespace qv
