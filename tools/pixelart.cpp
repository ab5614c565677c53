/*
 * Turns text pixel maps into the bytes of BMP and ICO files, all in memory. The palette is read
 * first, because each map row is checked against it while parsing, and the drawing steps rely on
 * that check when they look up colours. The maps of all the text files share one set of names,
 * from which pictures are fetched by name and exact size. Any failure gives an empty result, not a
 * partial set.
 */
#include "tools/pixelart.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "character/frameset.h"

namespace qv::art {
namespace {

// The background of every map; in the 24-bit pictures it is the key colour.
constexpr char KeyChar = '.';
constexpr std::uint32_t KeyColour = 0xFFFF00;

// The maps, one file per group of pictures, each picture a block that starts with
// "@name" and is followed by its rows.
constexpr const char* MapFiles[] = {
    "walk.txt", "stand.txt", "anim2.txt", "anim3.txt", "anim4.txt",
    "anim5.txt", "anim6.txt", "icon.txt", "logo.txt",
};

// After parsing, `cells` holds exactly width * height characters; at() checks no bounds. A block
// without rows stays 0 x 0, which sized() turns down.
struct Map {
  int width = 0, height = 0;
  std::string cells;  // row-major, one palette character a pixel
  char at(int x, int y) const { return cells[static_cast<std::size_t>(y) * width + x]; }
};

using Palette = std::map<char, std::uint32_t>;
using Maps = std::map<std::string, Map>;

std::optional<std::string> readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The text is read in binary, so CRLF endings leave a '\r' that would otherwise count as a
    // pixel.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// "c RRGGBB name" a line; the key character must be the only yellow.
std::optional<Palette> readPalette(const std::string& path) {
  auto text = readText(path);
  if (!text) return std::nullopt;
  Palette palette;
  for (const std::string& line : linesOf(*text)) {
    if (line.empty() || line[0] == '#') continue;
    unsigned rgb = 0;
    char c = 0;
    // %c skips no blanks, so the key is the line's very first character; text after the six hex
    // digits is ignored. A character listed twice fails the whole palette.
    if (std::sscanf(line.c_str(), "%c %6x", &c, &rgb) != 2 || palette.count(c)) return std::nullopt;
    if ((c == KeyChar) != (rgb == KeyColour)) return std::nullopt;
    palette[c] = rgb;
  }
  if (!palette.count(KeyChar)) return std::nullopt;
  return palette;
}

bool readMaps(const std::string& path, const Palette& palette, Maps& maps) {
  auto text = readText(path);
  if (!text) return false;
  Map* current = nullptr;
  for (const std::string& line : linesOf(*text)) {
    if (line.empty() || line[0] == '#') {
      // A blank or comment line ends the block; a row after it fails until a new "@name" comes.
      current = nullptr;
      continue;
    }
    if (line[0] == '@') {
      // For "@frame07 x" the blank is at 8, so 7 characters are taken: "frame07". Without a blank
      // the count is huge and substr stops at the line's end.
      const std::string name = line.substr(1, line.find_first_of(" \t") - 1);
      if (name.empty() || maps.count(name)) return false;
      current = &maps[name];
      continue;
    }
    if (!current) return false;
    for (char c : line)
      if (!palette.count(c)) return false;
    // The first row sets the width and later rows must match it, or at() would read from the wrong
    // row.
    if (current->height > 0 && static_cast<int>(line.size()) != current->width) return false;
    current->width = static_cast<int>(line.size());
    current->height += 1;
    current->cells += line;
  }
  return true;
}

Image24 toImage(const Map& map, const Palette& palette) {
  Image24 img;
  img.width = map.width;
  img.height = map.height;
  for (char c : map.cells) img.rgb.push_back(palette.at(c));
  return img;
}

// The result points into `maps` and lives only as long as it does; null means missing or of
// another size.
const Map* sized(const Maps& maps, const std::string& name, int width, int height) {
  auto it = maps.find(name);
  if (it == maps.end() || it->second.width != width || it->second.height != height) return nullptr;
  return &it->second;
}

// Low byte first whatever the host's byte order: 0x0120 becomes 20 01.
void put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// One icon image: BITMAPINFOHEADER of double height, 256-entry palette, 8-bit colour rows
// and the 1-bit AND mask, both bottom row first. Key pixels are transparent: index 0
// (black) with their mask bit set.
std::string iconImage(const Map& map, const Palette& palette) {
  std::vector<std::uint32_t> colours{0x000000};
  std::vector<std::uint8_t> index;
  for (char c : map.cells) {
    std::uint32_t rgb = palette.at(c);
    std::size_t i = 0;
    // Index 0 stays reserved for key pixels: the search steps over it even for a drawn black,
    // which gets an entry of its own.
    if (c != KeyChar) {
      while (i < colours.size() && (colours[i] != rgb || i == 0)) ++i;
      if (i == colours.size()) colours.push_back(rgb);
    }
    // Single-character keys allow at most 255 colours besides the key, so the index fits a byte.
    index.push_back(static_cast<std::uint8_t>(i));
  }
  const int w = map.width, h = map.height;
  // Both kinds of row are padded to 4 bytes: width 16 gives 16 colour bytes and 4 mask bytes, of
  // which 2 are padding.
  const std::uint32_t xorRow = (w + 3) & ~3, andRow = ((w + 31) / 32) * 4;
  std::string s;
  put32(s, 40);
  put32(s, w);
  put32(s, 2 * h);
  put16(s, 1);
  put16(s, 8);
  put32(s, 0);
  put32(s, (xorRow + andRow) * h);
  put32(s, 0);
  put32(s, 0);
  put32(s, 256);
  put32(s, 0);
  // All 256 entries are written, unused ones as 0, to match the count in the header. Low byte
  // first, 0xRRGGBB comes out as blue, green, red, 0.
  for (int i = 0; i < 256; ++i) put32(s, i < static_cast<int>(colours.size()) ? colours[i] : 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) s.push_back(static_cast<char>(index[y * w + x]));
    s.append(xorRow - w, '\0');
  }
  for (int y = h - 1; y >= 0; --y) {
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
    std::string row(andRow, '\0');
    for (int x = 0; x < w; ++x)
      if (map.at(x, y) == KeyChar) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    s += row;
  }
  return s;
}

std::string iconFile(const std::vector<std::pair<const Map*, std::string>>& images) {
  std::string s;
  put16(s, 0);
  put16(s, 1);  // icon
  put16(s, static_cast<unsigned>(images.size()));
  // Image data starts after the 6-byte header and 16 bytes per entry: 38 for two images. A 32 x 32
  // image takes 40 + 1024 + 1152 = 2216 bytes, so the next starts at 2254.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const auto& [map, bytes] : images) {
    s.push_back(static_cast<char>(map->width));
    s.push_back(static_cast<char>(map->height));
    s.push_back(0);  // 256 colours
    s.push_back(0);
    put16(s, 1);
    put16(s, 8);
    put32(s, static_cast<std::uint32_t>(bytes.size()));
    put32(s, offset);
    offset += static_cast<std::uint32_t>(bytes.size());
  }
  // The data must follow in the order of the entries, since the offsets were summed that way.
  for (const auto& image : images) s += image.second;
  return s;
}

}  // namespace

std::map<std::string, std::string> DrawCharacterFiles(const std::string& artDir) {
  const auto palette = readPalette(artDir + "/palette.txt");
  if (!palette) return {};
  Maps maps;
  for (const char* file : MapFiles)
    if (!readMaps(artDir + "/" + file, *palette, maps)) return {};

  std::map<std::string, std::string> files;
  for (int slot = 0; slot < FrameCount; ++slot) {
    if (!HasOwnPicture(slot)) continue;
    char name[16];
    // Padded to two digits, slot 7 gives "frame07", which is both the map's name and the file's.
    std::snprintf(name, sizeof name, "frame%02d", slot);
    const Map* frame = sized(maps, name, FrameSize, FrameSize);
    // A frame whose top left pixel is not background is refused like a missing one.
    if (!frame || frame->at(0, 0) != KeyChar) return {};
    files["assets/frames/" + std::string(name) + ".bmp"] = EncodeBmp24(toImage(*frame, *palette));
  }
  const Map* icon32 = sized(maps, "icon32", 32, 32);
  const Map* icon16 = sized(maps, "icon16", 16, 16);
  const Map* logo = sized(maps, "logo", 63, 16);
  if (!icon32 || !icon16 || !logo) return {};
  files["assets/icon32.bmp"] = EncodeBmp24(toImage(*icon32, *palette));
  files["assets/icon16.bmp"] = EncodeBmp24(toImage(*icon16, *palette));
  files["assets/icon.ico"] =
      iconFile({{icon32, iconImage(*icon32, *palette)}, {icon16, iconImage(*icon16, *palette)}});
  files["assets/logo.bmp"] = EncodeBmp24(toImage(*logo, *palette));
  return files;
}

}  // namespace qv::art
