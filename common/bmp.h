#pragma once
// Uncompressed 24-bit Windows bitmaps, the format of every supplied picture.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct Image24 {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0x00RRGGBB, row-major from the top row
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t& at(int x, int y) { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

std::string EncodeBmp24(const Image24& image);
std::optional<Image24> DecodeBmp24(std::string_view bytes);

}  // namespace qv
