/*
 * Checks the two steps that turn a speech line into balloon rows: ToFullWidth, which widens
 * half-width characters and joins kana with their voice marks, and SplitRows, which cuts the line
 * at the full-width solidus. Tables fix single cases of each step and of the two in sequence. A
 * sweep over the half-width characters of code page 932 checks that the results can be encoded in
 * two bytes each, and that they match ICU's transliterator once the listed departures are allowed
 * for.
 */
#include "common/speechtext.h"

#include <gtest/gtest.h>
#include <unicode/utrans.h>

#include <memory>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "support/named_rows.h"

namespace qv {
namespace {

using test::PrintTo;

// Writes each UTF-16 unit as a hex number, so a failure message tells apart marks that look alike
// and shows control characters.
std::string Hex(std::u16string_view s) {
  std::string out;
  // A unit is at most FFFF, so a blank, four digits and the closing NUL take 6 of the 8 bytes.
  char buf[8];
  for (char16_t c : s) {
    std::snprintf(buf, sizeof buf, " %04X", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

struct WidthCase {
  const char* name;
  std::u16string in, out;
};

class ToFullWidthTest : public testing::TestWithParam<WidthCase> {};

TEST_P(ToFullWidthTest, Converts) { EXPECT_EQ(ToFullWidth(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ToFullWidthTest,
    testing::Values(
        WidthCase{"Empty", u"", u""},
        WidthCase{"LettersDigitsSpaces", u"Az 09 x", u"Ａｚ　０９　ｘ"},
        WidthCase{"SolidusBecomesRowSep", u"a/b", u"ａ\uFF0Fｂ"},
        WidthCase{"Signs", u"!:\\~\"'`", u"！：＼～＂＇｀"},
        WidthCase{"KanaSigns", u"｡｢｣､･ｰ", u"。「」、・ー"},
        WidthCase{"SmallKana", u"ｧｨｩｪｫｬｭｮｯ", u"ァィゥェォャュョッ"},
        WidthCase{"VoicedJoined", u"ｶﾞｻﾞﾀﾞﾊﾞｳﾞﾄﾞ", u"ガザダバヴド"},
        WidthCase{"SemiVoicedJoined", u"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", u"パピプペポ"},
        WidthCase{"MarkWithoutJoinedFormStandsAlone", u"ﾜﾞｦﾞｱﾞｶﾟ", u"ワ゛ヲ゛ア゛カ゜"},
        WidthCase{"MarksAlone", u"ﾞﾟﾞ", u"゛゜゛"},
        WidthCase{"OnlyTheFirstMarkJoins", u"ｶﾞﾞ", u"ガ゛"},
        WidthCase{"FullWidthKanaDoesNotJoinHalfMark", u"カﾞ", u"カ゛"},
        WidthCase{"MarkAtLineEnd", u"ｶ", u"カ"},
        WidthCase{"DeleteAndControlsUnchanged", u"\x7F\t\r\n", u"\x7F\t\r\n"},
        WidthCase{"FullWidthUnchanged", u"あ亜ガ／：　＼", u"あ亜ガ／：　＼"},
        WidthCase{"OtherSignsUnchanged", u"\u00A5\u00A2\uFFE5\uFFE0\u2010", u"\u00A5\u00A2\uFFE5\uFFE0\u2010"},
        WidthCase{"SurrogatesUnchanged", std::u16string(u"a\U0001F600") + char16_t(0xD800),
                  std::u16string(u"ａ\U0001F600") + char16_t(0xD800)}),
    test::RowName);

// Every half-width character of code page 932, alone and followed by each half-width mark.
std::vector<std::u16string> HalfWidthInputs() {
  std::vector<std::u16string> inputs;
  auto add = [&](char16_t c) {
    // The empty tail gives the character alone, so each character adds three inputs. With 95 from
    // the first loop below and 63 from the second, that makes 474.
    for (std::u16string tail : {u"", u"\uFF9E", u"\uFF9F"}) inputs.push_back(c + tail);
  };
  for (char16_t c = 0x20; c <= 0x7E; ++c) add(c);
  for (char16_t c = 0xFF61; c <= 0xFF9F; ++c) add(c);
  return inputs;
}

TEST(ToFullWidthCoverage, EveryResultIsEncodableAndFullWidth) {
  for (const auto& in : HalfWidthInputs()) {
    SCOPED_TRACE(Hex(in));
    const std::u16string out = ToFullWidth(in);
    // This must hold before Cp932Code is dereferenced below: once the whole text is known to
    // encode, each of its units has a code.
    ASSERT_TRUE(EncodeCp932(out).has_value()) << "unmappable in" << Hex(out);
    // A code above 0xFF takes two bytes, which is how code page 932 stores full-width characters.
    for (char16_t c : out) EXPECT_GT(*Cp932Code(c), 0xFF) << "still a single byte:" << Hex({&c, 1});
  }
}

// Lets a unique_ptr close the transliterator, also when an ASSERT leaves the test early.
struct TransliteratorCloser {
  void operator()(UTransliterator* t) const { utrans_close(t); }
};

std::u16string IcuFullWidth(UTransliterator* t, std::u16string s) {
  // ICU changes the text in place and may lengthen it, so 8 spare units are added. len and limit
  // start at the old length, while the full size is passed as the capacity.
  s.resize(s.size() + 8);
  int32_t len = static_cast<int32_t>(s.size() - 8), limit = len;
  UErrorCode err = U_ZERO_ERROR;
  utrans_transUChars(t, reinterpret_cast<UChar*>(s.data()), &len, static_cast<int32_t>(s.size()), 0, &limit, &err);
  EXPECT_TRUE(U_SUCCESS(err)) << u_errorName(err);
  // ICU has set len to the new length, so this cuts off the unused spare units.
  s.resize(len);
  return s;
}

// Where we deliberately part from ICU: ICU turns a lone mark into the combining mark,
// which code page 932 lacks, and joins ﾜﾞ and ｦﾞ into kana that code page 932 lacks.
std::u16string OurDeparturesFromIcu(std::u16string s) {
  std::u16string out;
  for (char16_t c : s) {
    switch (c) {
      case 0x3099: out += u'゛'; break;
      case 0x309A: out += u'゜'; break;
      // One ICU character becomes two here, the plain kana and a mark of its own, because that is
      // what ToFullWidth gives for ﾜﾞ.
      case u'ヷ': out += u"ワ゛"; break;
      case u'ヺ': out += u"ヲ゛"; break;
      default: out += c;
    }
  }
  return out;
}

TEST(ToFullWidthCoverage, AgreesWithIcuHalfwidthFullwidthOutsideDepartures) {
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UTransliterator, TransliteratorCloser> icu(
      utrans_openU(u"Halfwidth-Fullwidth", -1, UTRANS_FORWARD, nullptr, 0, nullptr, &err));
  ASSERT_TRUE(U_SUCCESS(err)) << u_errorName(err);
  for (const auto& in : HalfWidthInputs()) {
    SCOPED_TRACE(Hex(in));
    // Comparing the hex forms makes a mismatch readable, since a combining mark and a standalone
    // one look almost the same on screen.
    EXPECT_EQ(Hex(ToFullWidth(in)), Hex(OurDeparturesFromIcu(IcuFullWidth(icu.get(), in))));
  }
}

struct SplitCase {
  const char* name;
  std::u16string line;
  std::vector<std::u16string> rows;
};

class SplitRowsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitRowsTest, Splits) { EXPECT_EQ(SplitRows(GetParam().line), GetParam().rows); }

// A line with n separators gives n + 1 rows, empty ones included, so "／" alone gives two. The
// empty line is the exception and gives no rows. Nine rows come back whole: SplitRows knows no
// limit of seven.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitRowsTest,
    testing::Values(
        SplitCase{"EmptyLineNoRows", u"", {}},
        SplitCase{"NoSeparatorOneRow", u"あいう", {u"あいう"}},
        SplitCase{"TwoRows", u"あ／い", {u"あ", u"い"}},
        SplitCase{"SeparatorAloneTwoEmptyRows", u"／", {u"", u""}},
        SplitCase{"LeadingSeparator", u"／あ", {u"", u"あ"}},
        SplitCase{"TrailingSeparator", u"あ／", {u"あ", u""}},
        SplitCase{"DoubleSeparator", u"あ／／い", {u"あ", u"", u"い"}},
        SplitCase{"HalfWidthSolidusIsNoSeparator", u"a/b", {u"a/b"}},
        SplitCase{"MoreThanSevenRowsAllKept", u"1／2／3／4／5／6／7／8／9",
                  {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"}}),
    test::RowName);

struct ConvertSplitCase {
  const char* name;
  std::u16string line;
  std::vector<std::u16string> rows;
};

class ConvertThenSplit : public testing::TestWithParam<ConvertSplitCase> {};

// The balloon converts before it splits, so a half-width solidus separates rows too.
TEST_P(ConvertThenSplit, Rows) { EXPECT_EQ(SplitRows(ToFullWidth(GetParam().line)), GetParam().rows); }

// "/ｱ/" first becomes "／ア／" and then splits into an empty row, ア and an empty row. Splitting first
// would leave "ab/12" as a single row.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertThenSplit,
    testing::Values(
        ConvertSplitCase{"LettersDigitsSpaces", u"Hello 2 you", {u"Ｈｅｌｌｏ　２　ｙｏｕ"}},
        ConvertSplitCase{"HalfSolidusSeparates", u"ab/12", {u"ａｂ", u"１２"}},
        ConvertSplitCase{"MixedSeparators", u"a／b/c", {u"ａ", u"ｂ", u"ｃ"}},
        ConvertSplitCase{"LeadingAndTrailing", u"/ｱ/", {u"", u"ア", u""}},
        ConvertSplitCase{"DoubleHalf", u"x//y", {u"ｘ", u"", u"ｙ"}},
        ConvertSplitCase{"SolidusAlone", u"/", {u"", u""}}),
    test::RowName);

}  // namespace
}  // namespace qv
