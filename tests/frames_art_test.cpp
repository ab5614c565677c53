/*
 * Checks the picture files stored in the source tree against the text maps they are drawn from,
 * and against the slot tables that refer to them. The tests read the stored files straight from
 * the source root and take either raw bytes, for header and layout checks, or a decoded Image24,
 * for pixel checks. Yellow is the key colour throughout: it marks what lies outside the figure,
 * and in the icon it must become transparent. The last test works on temporary copies of the maps,
 * so the source tree is only ever read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "character/frameset.h"
#include "common/bmp.h"
#include "support/source_root.h"
#include "support/temp_dir.h"
#include "tools/pixelart.h"

namespace qv::art {
namespace {

constexpr std::uint32_t Yellow = 0xFFFF00;

// Binary mode keeps the bytes untranslated, which the byte comparisons and fixed offsets below
// depend on. A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pads the slot to two digits, so slot 5 gives assets/frames/frame05.bmp. The result is relative
// to the source root.
std::string frameName(int slot) {
  char name[40];
  std::snprintf(name, sizeof name, "assets/frames/frame%02d.bmp", slot);
  return name;
}

// A picture that is absent or does not decode comes back as a default Image24, without failing the
// test here.
Image24 committed(const std::string& name) {
  auto img = DecodeBmp24(readFile(test::SourceRoot() / name));
  return img ? *img : Image24{};
}

// Reads a little-endian number of up to four bytes, starting from the highest byte: 18 00 in hex
// gives 24. The at() call throws past the end, so callers check the size first.
std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
  return v;
}

// Key pixels the window would show as holes: those that cannot reach the picture's edge
// through key pixels.
int enclosedKeyPixels(const Image24& img) {
  std::vector<char> outside(img.rgb.size(), 0);
  std::vector<std::pair<int, int>> todo;
  // Marks a pixel before queueing it, so none is queued twice and the fill ends. Only the four
  // direct neighbours are followed: a key pixel that touches the outside just at a corner still
  // counts as a hole. A single key pixel ringed by figure pixels gives 1.
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    const std::size_t i = static_cast<std::size_t>(y) * img.width + x;
    if (outside[i] || img.rgb[i] != Yellow) return;
    outside[i] = 1;
    todo.push_back({x, y});
  };
  for (int x = 0; x < img.width; ++x) visit(x, 0), visit(x, img.height - 1);
  for (int y = 0; y < img.height; ++y) visit(0, y), visit(img.width - 1, y);
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
  }
  int holes = 0;
  for (std::size_t i = 0; i < img.rgb.size(); ++i) holes += img.rgb[i] == Yellow && !outside[i];
  return holes;
}

// The committed pictures are exactly what the maps draw, so neither can drift from the other.
TEST(FramesArt, CommittedPicturesAreWhatTheMapsDraw) {
  const auto files = DrawCharacterFiles((test::SourceRoot() / "tools/art").string());
  std::set<std::string> expected{"assets/icon.ico", "assets/icon32.bmp", "assets/icon16.bmp",
                                 "assets/logo.bmp"};
  for (int slot = 0; slot < FrameCount; ++slot)
    if (HasOwnPicture(slot)) expected.insert(frameName(slot));
  std::set<std::string> drawn;
  for (const auto& [name, bytes] : files) {
    drawn.insert(name);
    EXPECT_TRUE(readFile(test::SourceRoot() / name) == bytes) << name << " differs from its map; run artgen";
  }
  // Comparing the names catches what the loop cannot: if drawing failed and returned nothing, the
  // loop would check no file at all.
  EXPECT_EQ(drawn, expected);
}

TEST(FramesArt, EveryFrameIsA32By32KeyedPictureWithAFigure) {
  for (int slot = 0; slot < FrameCount; ++slot) {
    if (!HasOwnPicture(slot)) continue;
    SCOPED_TRACE(frameName(slot));
    const std::string bytes = readFile(test::SourceRoot() / frameName(slot));
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so the two fields read
    // next are present.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(le(bytes, 28, 2), 24u);  // bits per pixel
    EXPECT_EQ(le(bytes, 30, 4), 0u);   // uncompressed
    const auto img = DecodeBmp24(bytes);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, FrameSize);
    ASSERT_EQ(img->height, FrameSize);
    EXPECT_EQ(img->at(0, 0), Yellow);
    int figure = 0;
    for (std::uint32_t c : img->rgb) figure += c != Yellow;
    EXPECT_GT(figure, 0);
  }
  struct Size {
    const char* name;
    int width, height;
  };
  for (const Size& s : {Size{"assets/icon32.bmp", 32, 32}, Size{"assets/icon16.bmp", 16, 16},
                        Size{"assets/logo.bmp", 63, 16}}) {
    SCOPED_TRACE(s.name);
    const Image24 img = committed(s.name);
    EXPECT_EQ(img.width, s.width);
    EXPECT_EQ(img.height, s.height);
  }
}

// The resource list and the contact sheet name the slots again, by hand; both must follow
// the table the program fills its frames from.
TEST(FramesArt, ResourceListAndContactSheetFollowTheFillTable) {
  // Maps a slot to the slot whose picture it takes, the same shape as the pairs parsed from the
  // script below.
  std::map<int, int> fills;
  for (auto [slot, from] : FrameFills) fills[slot] = from;

  const std::string cmake = readFile(test::SourceRoot() / "CMakeLists.txt");
  const std::regex frameFile(R"(assets/frames/frame(\d+)\.bmp)");
  std::set<int> listed;
  for (std::sregex_iterator m(cmake.begin(), cmake.end(), frameFile), end; m != end; ++m)
    listed.insert(std::stoi((*m)[1]));
  // Checked in both directions: a slot with its own picture must be listed, and a listed slot must
  // have its own picture.
  for (int slot = 0; slot < FrameCount; ++slot)
    EXPECT_TRUE(!HasOwnPicture(slot) || listed.count(slot)) << frameName(slot) << " is not a resource";
  for (int slot : listed) EXPECT_TRUE(HasOwnPicture(slot)) << frameName(slot) << " is a resource";

  const std::string sheet = readFile(test::SourceRoot() / "tools/contact_sheet.sh");
  // Matches a shell case arm such as "12) echo 3", which records slot 12 as a copy of 3. An arm
  // like "1|2) echo 3" would record only slot 2, so the script needs one arm per slot.
  const std::regex copy(R"((\d+)\) echo (\d+))");
  std::map<int, int> copied;
  for (std::sregex_iterator m(sheet.begin(), sheet.end(), copy), end; m != end; ++m)
    copied[std::stoi((*m)[1])] = std::stoi((*m)[2]);
  EXPECT_EQ(copied, fills) << "source_of in tools/contact_sheet.sh";
}

// The frames whose figure encloses key pixels, so that the shaped window has holes there.
TEST(FramesArt, HolesOnlyInTheFramesThatHaveThem) {
  // Slots without their own picture are tested through their source, so they belong in the
  // expected set whenever that source has holes.
  std::set<int> withHoles;
  for (int slot = 0; slot < FrameCount; ++slot)
    if (enclosedKeyPixels(committed(frameName(PictureSourceOf(slot)))) > 0) withHoles.insert(slot);
  const std::set<int> expected{34, 35, 40, 41, 42, 45, 46, 47, 48, 49, 50, 51,
                               53, 54, 55, 56, 57, 58, 59, 60, 61, 62};
  EXPECT_EQ(withHoles, expected);
}

// icon.ico: two 256-colour images, 32 and 16 pixels, that show the icon bitmaps with their
// yellow background made transparent through the AND mask.
TEST(FramesArt, IconFileHoldsBothSizesAs256ColourImages) {
  const std::string ico = readFile(test::SourceRoot() / "assets/icon.ico");
  // A 6-byte header and two 16-byte directory entries make 38 bytes.
  ASSERT_GE(ico.size(), 38u);
  EXPECT_EQ(le(ico, 0, 2), 0u);
  EXPECT_EQ(le(ico, 2, 2), 1u);
  ASSERT_EQ(le(ico, 4, 2), 2u);
  for (int entry = 0; entry < 2; ++entry) {
    const int size = entry == 0 ? 32 : 16;
    SCOPED_TRACE(size);
    const std::size_t e = 6 + 16 * entry;
    EXPECT_EQ(le(ico, e, 1), static_cast<std::uint32_t>(size));
    EXPECT_EQ(le(ico, e + 1, 1), static_cast<std::uint32_t>(size));
    EXPECT_EQ(le(ico, e + 2, 1), 0u);  // 256 colours
    EXPECT_EQ(le(ico, e + 6, 2), 8u);
    const std::uint32_t bytes = le(ico, e + 8, 4), at = le(ico, e + 12, 4);
    ASSERT_LE(at + bytes, ico.size());
    EXPECT_EQ(le(ico, at, 4), 40u);
    EXPECT_EQ(le(ico, at + 4, 4), static_cast<std::uint32_t>(size));
    // The stored height is doubled because the header covers the colour rows and the AND mask rows
    // together.
    EXPECT_EQ(le(ico, at + 8, 4), static_cast<std::uint32_t>(2 * size));
    EXPECT_EQ(le(ico, at + 14, 2), 8u);
    // The palette follows the 40-byte header and has 256 entries of 4 bytes, hence 1024.
    const std::size_t palette = at + 40, pixels = palette + 1024;
    const std::size_t mask = pixels + static_cast<std::size_t>(size) * size;
    // Mask rows have one bit per pixel and are padded to 4 bytes, so both sizes use 4 bytes a row.
    // The 16-pixel image therefore takes 40 + 1024 + 256 + 64 = 1384 bytes.
    const std::size_t maskRow = ((size + 31) / 32) * 4;
    ASSERT_EQ(mask + maskRow * size, at + bytes);
    const Image24 bmp = committed(entry == 0 ? "assets/icon32.bmp" : "assets/icon16.bmp");
    ASSERT_EQ(bmp.width, size);
    int mismatches = 0;
    for (int y = 0; y < size; ++y) {
      const std::size_t row = size - 1 - y;  // bottom row first
      for (int x = 0; x < size; ++x) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 of the row, shifted right by
        // 5.
        const bool clear = (le(ico, mask + row * maskRow + x / 8, 1) >> (7 - x % 8)) & 1;
        const std::uint32_t index = le(ico, pixels + row * size + x, 1);
        // Palette entries are stored blue, green, red, unused; reading three bytes little-endian
        // gives 0xRRGGBB, the form bmp.at returns.
        const std::uint32_t colour = le(ico, palette + 4 * index, 3);
        const std::uint32_t want = bmp.at(x, y);
        // A key pixel only has to be transparent, whatever its palette colour; any other must be
        // opaque and match exactly.
        mismatches += want == Yellow ? !clear : (clear || colour != want);
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

// A map that cannot be read draws nothing at all rather than a partial set.
TEST(FramesArt, DrawsNothingFromABrokenMap) {
  struct Case {
    const char* name;
    const char* file;
    std::function<void(std::string&)> spoil;
  };
  // The first two edits hit the first character of the first row that starts with four key dots.
  // Replacements keep the text's length, so just the named defect is introduced.
  const std::vector<Case> cases{
      {"unknown character", "walk.txt", [](std::string& s) { s[s.find("\n....") + 1] = '?'; }},
      {"short row", "anim5.txt", [](std::string& s) { s.erase(s.find("\n....") + 1, 1); }},
      {"missing frame", "anim6.txt", [](std::string& s) { s.replace(s.find("@frame67"), 8, "@frame99"); }},
      {"key not yellow", "palette.txt",
       [](std::string& s) { s.replace(s.find(". FFFF00"), 8, ". FFFF01"); }},
      {"no palette", "palette.txt", [](std::string& s) { s = "# empty\n"; }},
  };
  const auto artDir = test::SourceRoot() / "tools/art";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory per case, filled with all the maps, leaves the spoiled file as the sole
    // difference from a set that draws.
    test::TempDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(artDir))
      dir.write(entry.path().filename().string(), readFile(entry.path()));
    std::string text = dir.read(c.file);
    c.spoil(text);
    dir.write(c.file, text);
    EXPECT_TRUE(DrawCharacterFiles(dir.path().string()).empty());
  }
}

}  // namespace
}  // namespace qv::art
