/*
 * Converts between an Image24 and the bytes of an uncompressed 24-bit bitmap, working on the whole
 * file in memory. Encoding appends every field in order through the little-endian put helpers;
 * decoding reads fields by fixed offset and returns nothing unless the header and the size of the
 * pixel data pass its checks.
 */
#include "common/bmp.h"

#include <cstdint>
#include <cstring>

namespace qv {
namespace {

void put16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Goes from the highest byte down, so the byte at `at` ends up lowest. There is no bounds check:
// callers must have proved that at + bytes lies within b.
std::uint32_t get(std::string_view b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

}  // namespace

std::string EncodeBmp24(const Image24& image) {
  // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
  const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(image.height);
  std::string s;
  s.reserve(54 + dataBytes);
  s += "BM";
  put32(s, 54 + dataBytes);
  put32(s, 0);
  put32(s, 54);
  put32(s, 40);  // BITMAPINFOHEADER
  put32(s, static_cast<std::uint32_t>(image.width));
  put32(s, static_cast<std::uint32_t>(image.height));  // positive: bottom row first
  put16(s, 1);
  put16(s, 24);
  put32(s, 0);  // BI_RGB
  put32(s, dataBytes);
  put32(s, 2835);  // 72 dpi
  put32(s, 2835);
  put32(s, 0);
  put32(s, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    std::size_t start = s.size();
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t c = image.at(x, y);
      s.push_back(static_cast<char>(c & 0xFF));
      s.push_back(static_cast<char>((c >> 8) & 0xFF));
      s.push_back(static_cast<char>((c >> 16) & 0xFF));
    }
    s.append(rowBytes - (s.size() - start), '\0');
  }
  return s;
}

std::optional<Image24> DecodeBmp24(std::string_view b) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  const std::uint32_t offset = get(b, 10, 4);
  const std::uint32_t header = get(b, 14, 4);
  const auto width = static_cast<std::int32_t>(get(b, 18, 4));
  auto height = static_cast<std::int32_t>(get(b, 22, 4));
  if (header < 40 || get(b, 26, 2) != 1 || get(b, 28, 2) != 24 || get(b, 30, 4) != 0) return std::nullopt;
  // This value has no positive counterpart in 32 bits, so it must be refused before the negation
  // below.
  if (height == INT32_MIN) return std::nullopt;
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return std::nullopt;
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  // The offset is compared first because the unsigned subtraction would wrap if it lay past the
  // end.
  if (offset > b.size() || b.size() - offset < rowBytes * static_cast<std::size_t>(height)) return std::nullopt;
  Image24 img;
  img.width = width;
  img.height = height;
  img.rgb.resize(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    // With a height of 32, stored row 0 is picture row 31, unless the height was negative.
    const int y = topDown ? row : height - 1 - row;
    const std::size_t at = offset + rowBytes * static_cast<std::size_t>(row);
    // Blue is stored first, so a little-endian read of three bytes gives 0x00RRGGBB directly.
    for (int x = 0; x < width; ++x) img.at(x, y) = get(b, at + 3 * static_cast<std::size_t>(x), 3);
  }
  return img;
}

}  // namespace qv
