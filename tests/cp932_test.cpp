/*
 * Tests the conversion between code page 932 bytes and UTF-16 in both directions, and the lookup
 * of a single character's code. The two directions treat bad input differently: decoding goes on
 * and puts U+FFFD in its place, while encoding yields no bytes at all and lists the characters it
 * could not map. Successful encodings are decoded again, and where two code points share one code,
 * the case names the one that comes back.
 */
#include "common/cp932.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/named_rows.h"

namespace qv {
namespace {

using test::PrintTo;

struct DecodeCase {
  const char* name;
  // Held as `std::string` so that a case can carry a zero byte, given with an explicit length.
  std::string bytes;
  std::u16string text;
};

class DecodeCp932Test : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCp932Test, Decodes) { EXPECT_EQ(DecodeCp932(GetParam().bytes), GetParam().text); }

// How much a bad pair consumes depends on its second byte. In 81 20 the 20 cannot be a trail byte,
// so just the lead is replaced and the space survives; 85 40 is a well-formed pair without a
// character, so both bytes become one U+FFFD and no "@" appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeCp932Test,
    testing::Values(
        DecodeCase{"Empty", "", u""},
        DecodeCase{"Ascii", "Hi 42", u"Hi 42"},
        DecodeCase{"BackslashAndTildeStayAscii", "\x5C\x7E", u"\\~"},
        DecodeCase{"HalfWidthKana", "\xB1\xDD\xDE", u"ｱﾝﾞ"},
        DecodeCase{"DoubleByte", "\x82\xA0\x88\x9F\x81\x5E", u"あ亜／"},
        DecodeCase{"NecSpecialRow", "\x87\x40", u"①"},
        DecodeCase{"IbmExtensionDuplicates", "\xEE\xFC\xFA\x57", u"＂＂"},
        DecodeCase{"UserDefinedArea", "\xF0\x40", u"\uE000"},
        DecodeCase{"BadSingleBytes", "\x80\xA0\xFD\xFE\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"LeadByteWithBadTrailKeepsTrail", "\x81\x20" "a", u"\uFFFD a"},
        DecodeCase{"UnassignedPair", "\x85\x40", u"\uFFFD"},
        DecodeCase{"TruncatedLeadAtEnd", "a\x82", u"a\uFFFD"},
        DecodeCase{"EmbeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    test::RowName);

TEST(DecodeCp932, LongTextNeedsNoSecondPass) {
  std::string bytes;
  std::u16string text;
  for (int i = 0; i < 50000; ++i) {
    // The literal is split because "A" is a hex digit and would otherwise be read as part of the
    // escape `\xA0`.
    bytes += "\x82\xA0" "A";
    text += u"あA";
  }
  EXPECT_EQ(DecodeCp932(bytes), text);
}

struct EncodeCase {
  const char* name;
  std::u16string text;
  std::string bytes;
};

class EncodeCp932Test : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeCp932Test, EncodesAndRoundTrips) {
  std::vector<char32_t> misses;
  auto bytes = EncodeCp932(GetParam().text, &misses);
  // Stops here on failure, since the lines below dereference the optional.
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, GetParam().bytes);
  EXPECT_TRUE(misses.empty());
  EXPECT_EQ(DecodeCp932(*bytes), GetParam().text);
}

// U+FF02 is decoded from both EE FC and FA 57 in the table above, so the encoder has to pick one;
// FA 57 is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeCp932Test,
    testing::Values(EncodeCase{"Empty", u"", ""},
                    EncodeCase{"Ascii", u"a\\~", "a\x5C\x7E"},
                    EncodeCase{"HalfWidthKana", u"ｱﾞ", "\xB1\xDE"},
                    EncodeCase{"FullWidthSigns", u"＼～／：　", "\x81\x5F\x81\x60\x81\x5E\x81\x46\x81\x40"},
                    EncodeCase{"KanaAndKanji", u"ヴ亜", "\x83\x94\x88\x9F"},
                    EncodeCase{"FullWidthQuoteTakesItsRoundTripCode", u"＂", "\xFA\x57"}),
    test::RowName);

struct UnmappableCase {
  const char* name;
  std::u16string text;
  // Whole code points in order of first appearance: the pair D83D DE00 is one entry, 0x1F600,
  // while a lone surrogate is listed under its own value.
  std::vector<char32_t> misses;
};

class EncodeCp932Fails : public testing::TestWithParam<UnmappableCase> {};

TEST_P(EncodeCp932Fails, ListsEveryUnmappableOnce) {
  std::vector<char32_t> misses;
  EXPECT_EQ(EncodeCp932(GetParam().text, &misses), std::nullopt);
  EXPECT_EQ(misses, GetParam().misses);
  EXPECT_EQ(EncodeCp932(GetParam().text), std::nullopt);  // no list wanted
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeCp932Fails,
    testing::Values(
        // These have only one-way (fallback) codes; a strict encoding refuses them.
        UnmappableCase{"YenSignHasNoOwnCode", u"a\u00A5", {0xA5}},
        UnmappableCase{"OverlineHasNoOwnCode", u"\u203E", {0x203E}},
        UnmappableCase{"BrokenBarIsNoJisForm", u"\u00A6", {0xA6}},
        UnmappableCase{"JisFormDoesNotHideAnother", u"\u301C\u00A5\u2212", {0xA5}},
        UnmappableCase{"JoinedKanaMissingFromCodePage", u"ヷヸヹヺ", {0x30F7, 0x30F8, 0x30F9, 0x30FA}},
        UnmappableCase{"SurrogatePairAsOneCharacter", u"a\U0001F600b", {0x1F600}},
        UnmappableCase{"LoneSurrogates", std::u16string{u'x', 0xDC00, u'y', 0xD800}, {0xDC00, 0xD800}},
        UnmappableCase{"RepeatsListedOnceInOrder", u"\u00A5あ\u203E\u00A5\u203E", {0xA5, 0x203E}}),
    test::RowName);

// The JIS mapping's forms of JIS X 0208 characters that code page 932 maps to other code
// points: stored under code page 932's code and read back in its form.
TEST(EncodeCp932, JisFormsTakeTheCodeOfTheSameCharacter) {
  const struct {
    const char* name;
    char32_t jis;
    std::uint16_t code;
    char16_t readBack;
  } cases[] = {
      {"WaveDash", 0x301C, 0x8160, u'\uFF5E'},
      {"DoubleVerticalLine", 0x2016, 0x8161, u'\u2225'},
      {"MinusSign", 0x2212, 0x817C, u'\uFF0D'},
      {"CentSign", 0x00A2, 0x8191, u'\uFFE0'},
      {"PoundSign", 0x00A3, 0x8192, u'\uFFE1'},
      {"NotSign", 0x00AC, 0x81CA, u'\uFFE2'},
      {"EmDash", 0x2014, 0x815C, u'\u2015'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lead byte is the high half of the code: 0x8160 becomes 81 60.
    const std::string bytes{static_cast<char>(c.code >> 8), static_cast<char>(c.code & 0xFF)};
    const std::u16string text{u'a', static_cast<char16_t>(c.jis), u'b'};
    EXPECT_EQ(EncodeCp932(text), "a" + bytes + "b");
    EXPECT_EQ(Cp932Code(c.jis), c.code);
    EXPECT_EQ(DecodeCp932(bytes), std::u16string(1, c.readBack));
    // Both code points share one code, so U+301C comes back as U+FF5E, and from then on the text
    // no longer changes.
    EXPECT_EQ(EncodeCp932(std::u16string(1, c.readBack)), bytes) << "the code page's own form";
  }
}

// U+0000 has the real code 0, so "no code" must be an empty optional and not 0. A surrogate and a
// value above 0x10FFFF must also give an empty result.
TEST(Cp932Code, SingleAndDoubleBytes) {
  const struct {
    char32_t ch;
    std::optional<std::uint16_t> code;
  } cases[] = {
      {U'A', 0x41},     {U'\\', 0x5C},     {U'~', 0x7E},       {U'ｱ', 0xB1},
      {U'あ', 0x82A0},  {U'／', 0x815E},   {U'～', 0x8160},    {U'＼', 0x815F},
      {U'\0', 0x00},    {U'\u00A5', std::nullopt}, {U'ヷ', std::nullopt},
      {0x1F600, std::nullopt}, {0xD800, std::nullopt}, {0x110000, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.ch));
    EXPECT_EQ(Cp932Code(c.ch), c.code);
  }
}

}  // namespace
}  // namespace qv
