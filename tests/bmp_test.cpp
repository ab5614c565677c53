/*
 * Checks the 24-bit BMP encoder and decoder against each other and against fixed bytes. An image
 * from `pattern` is encoded, then decoded as it is, after being rebuilt as a top-down file, or
 * after being damaged, partly through `put32`. A round trip alone would miss a mistake that both
 * directions share, so one case also pins the written bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "common/bmp.h"
#include "support/named_rows.h"

namespace qv {
namespace {

using test::PrintTo;

// Red steps by 37 per column and green by 11 per row, so swapped channels, rows or columns change
// the picture.
Image24 pattern(int width, int height) {
  Image24 img;
  img.width = width;
  img.height = height;
  img.rgb.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      img.at(x, y) = (static_cast<std::uint32_t>(x * 37 + y) & 0xFF) << 16 | (y * 11 & 0xFF) << 8 | (x ^ y);
  return img;
}

// Overwrites four bytes in place, lowest byte first; `at + 3` must lie inside the string.
void put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST(Bmp, RoundTripsEveryRowPadding) {
  // Widths 1 to 4 need 1, 2, 3 and 0 padding bytes; 258 needs a second byte in the width field.
  for (int width : {1, 2, 3, 4, 5, 258}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    const Image24 img = pattern(width, 3);
    const std::string bytes = EncodeBmp24(img);
    EXPECT_EQ(bytes.size(), 54 + 3 * ((width * 3 + 3) / 4 * 4));
    const auto back = DecodeBmp24(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, width);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgb, img.rgb);
  }
}

// Pins the layout a round trip cannot: blue first, bottom row first, rows padded to 4 bytes.
TEST(Bmp, WritesBottomUpBlueGreenRed) {
  Image24 img;
  img.width = 1;
  img.height = 2;
  img.rgb = {0x112233, 0xAABBCC};
  const std::string bytes = EncodeBmp24(img);
  ASSERT_EQ(bytes.size(), 62u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // The length 8 keeps the zero padding bytes, at which a plain literal would end.
  EXPECT_EQ(bytes.substr(54), std::string("\xCC\xBB\xAA\0\x33\x22\x11\0", 8));
}

TEST(Bmp, ReadsTopDownRows) {
  const Image24 img = pattern(3, 2);
  std::string bytes = EncodeBmp24(img);
  // A negative height marks top-down rows, so the two 12-byte rows (9 bytes of pixels, 3 of
  // padding) are swapped to match.
  put32(bytes, 22, static_cast<std::uint32_t>(-2));
  const std::string row0 = bytes.substr(54, 12), row1 = bytes.substr(66, 12);
  bytes.replace(54, 24, row1 + row0);
  const auto back = DecodeBmp24(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rgb, img.rgb);
}

struct Malformed {
  const char* name;
  std::function<void(std::string&)> spoil;
};

class BmpMalformed : public testing::TestWithParam<Malformed> {};

TEST_P(BmpMalformed, IsRefused) {
  std::string bytes = EncodeBmp24(pattern(5, 4));
  GetParam().spoil(bytes);
  EXPECT_FALSE(DecodeBmp24(bytes));
}

// The undamaged file has 54 + 4 * 16 = 118 bytes and ends in a padding byte, so
// `PixelDataCutShort` demands full padded rows. 0x80000000 is the one height whose negation does
// not fit a signed 32-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Bmp, BmpMalformed,
    testing::Values(
        Malformed{"Empty", [](std::string& b) { b.clear(); }},
        Malformed{"ShorterThanTheHeaders", [](std::string& b) { b.resize(53); }},
        Malformed{"NotABitmap", [](std::string& b) { b[0] = 'P'; }},
        Malformed{"SmallHeader", [](std::string& b) { put32(b, 14, 12); }},
        Malformed{"TwoPlanes", [](std::string& b) { b[26] = 2; }},
        Malformed{"ThirtyTwoBits", [](std::string& b) { b[28] = 32; }},
        Malformed{"EightBits", [](std::string& b) { b[28] = 8; }},
        Malformed{"Compressed", [](std::string& b) { put32(b, 30, 1); }},
        Malformed{"PixelDataCutShort", [](std::string& b) { b.pop_back(); }},
        Malformed{"PixelOffsetPastTheEnd", [](std::string& b) { put32(b, 10, 0x7FFFFFFF); }},
        Malformed{"ZeroWidth", [](std::string& b) { put32(b, 18, 0); }},
        Malformed{"NegativeWidth", [](std::string& b) { put32(b, 18, static_cast<std::uint32_t>(-5)); }},
        Malformed{"ZeroHeight", [](std::string& b) { put32(b, 22, 0); }},
        Malformed{"AbsurdWidth", [](std::string& b) { put32(b, 18, 0x7FFFFFFF); }},
        Malformed{"AbsurdTopDownHeight", [](std::string& b) { put32(b, 22, 0x80000000); }},
        Malformed{"HugeSizeTinyData", [](std::string& b) {
                    // 60000 rows of 180000 bytes make 10.8 billion, more than 32 bits can hold.
                    put32(b, 18, 60000);
                    put32(b, 22, 60000);
                  }}),
    test::RowName);

}  // namespace
}  // namespace qv
