// Broken files in the program folder: speech files of bad bytes or of one endless line,
// ST out of range, no speech file, a settings file of junk or a folder in its place. Each
// run must still show its balloon on a real X server, close it on a press, live on, keep
// its memory bounded and leave every file as whole as it found it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <set>

#include "common/unique_fd.h"
#include "x/xfixture.h"

namespace qv::xtest {
namespace {

namespace fs = std::filesystem;

using test::PrintTo;

const std::string SevenRows =
    "1" + RowSep + "2" + RowSep + "3" + RowSep + "4" + RowSep + "5" + RowSep + "6" + RowSep + "7";
const std::string OneRow = "one";
const std::string SevenRowLines = SevenRows + "\r\n" + SevenRows + "\r\n";
const std::string ShortThenLong = OneRow + "\r\n" + SevenRows + "\r\n";
// Bytes code page 932 cannot decode: a lead byte with a bad trail, a lead byte at the end
// of a line, and bytes that are neither lead nor single. The second line has seven rows
// of them, so the big balloon shows that no bad byte swallowed a separator.
const std::string BadBytes = std::string("\x81\xff\x82\r\n") + "\xa0\xfd\xfe" + RowSep + "\x80" + RowSep + "\x81\xff" +
                             RowSep + "\xff" + RowSep + "\xa0" + RowSep + "\xfd" + RowSep + "\xfe\r\n";

constexpr std::uintmax_t GiB = std::uintmax_t{1} << 30;
constexpr long MaxRssKiB = 200 * 1024;

enum class Settings { Text, Junk, Folder };
enum class Speech { None, Bytes, SparseGiB };
struct BadInputCase {
  const char* name;
  Settings settings;
  std::string settingsText;  // for Settings::Text
  Speech speech;
  std::string speechBytes;  // for Speech::Bytes
  const char* pick;         // the pick's draw: slot = floor(r * (3 + lines)) + 1
  Balloon balloon;          // the picked line's balloon: a remark or a short line is small
  Millis balloonWithin = 5s;
};

// 4 KiB of bytes of every value, NULs and line ends among them, the same on every run
// (mt19937's output is fixed by the standard; a distribution's is not).
std::string Junk() {
  std::mt19937 gen(20240601);
  std::string junk(4096, '\0');
  for (std::size_t i = 0; i < junk.size(); ++i)
    if (i % 97 != 0) junk[i] = static_cast<char>(gen() >> 24);
  return junk;
}

// Peak resident memory of a process in KiB, from /proc; -1 when it cannot be read.
long PeakRssKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class BadInputTest : public XFixture, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInputTest, BalloonOpensAndClosesAndFilesStayWhole) {
  const BadInputCase& c = GetParam();
  StartX(true);

  const std::string junk = Junk();
  switch (c.settings) {
    case Settings::Text: folder_.write("qv01.ini", c.settingsText); break;
    case Settings::Junk: {
      std::string upper = junk;
      std::transform(upper.begin(), upper.end(), upper.begin(), [](char ch) { return ch >= 'a' && ch <= 'z' ? ch - 32 : ch; });
      ASSERT_EQ(upper.find("INIDATA"), std::string::npos) << "the junk happens to hold the section";
      ASSERT_NE(junk.find('\0'), std::string::npos);
      // Its first line ends in a lone LF and its last has no end: the additions show both.
      const auto eol = junk.find_first_of("\r\n");
      ASSERT_TRUE(eol != std::string::npos && junk[eol] == '\n' && junk.back() != '\n' && junk.back() != '\r');
      folder_.write("qv01.ini", junk);
      break;
    }
    case Settings::Folder: fs::create_directory(folder_.path() / "qv01.ini"); break;
  }
  switch (c.speech) {
    case Speech::None: break;
    case Speech::Bytes: folder_.write("qv_s01.txt", c.speechBytes); break;
    case Speech::SparseGiB: {
      const UniqueFd fd(open(folder_.file("qv_s01.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
      ASSERT_TRUE(fd);
      ASSERT_EQ(ftruncate(fd.get(), static_cast<off_t>(GiB)), 0);
      break;
    }
  }
  const std::set<std::string> files = Names(folder_.path());

  xdo_->move(500, 400);
  const auto started = std::chrono::steady_clock::now();
  Program& p = Start(std::string("0.9,0.0,") + c.pick + ",0.1");
  const xcb_window_t w = WaitWindow(p, "QUOVASK");
  ASSERT_NE(w, 0u) << "no character window";
  const xcb_window_t balloon = WaitWindow(p, "Form2", c.balloonWithin);
  ASSERT_NE(balloon, 0u) << "no balloon";
  std::cout << "  balloon after "
            << std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - started).count() << " ms\n";
  const Mask outline = BalloonOutline(c.balloon);
  ASSERT_GT(outline.count(), 0) << "the balloon picture does not decode";
  EXPECT_TRUE(WaitUntil([&] { return ShapeOf(balloon) == outline; }, 2s)) << "not the picked line's balloon";
  EXPECT_LT(PeakRssKiB(p.pid()), MaxRssKiB) << "memory while the balloon is open";

  PressOnFigure(balloon, 1);
  EXPECT_TRUE(WaitUntil([&] { return d_->findViewable("Form2").empty(); }, 2s)) << "a press leaves the balloon open";
  EXPECT_TRUE(HoldsFor([&] { return !p.process().exited() && !d_->findViewable("QUOVASK", p.pid()).empty(); }, 1s))
      << "the program did not live on after the balloon";
  const long peak = PeakRssKiB(p.pid());
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, MaxRssKiB) << "peak memory of the run";
  std::cout << "  peak memory " << peak << " KiB\n";

  // Nothing was left beside the files, and the speech file was only read.
  EXPECT_EQ(Names(folder_.path()), files);
  if (c.speech == Speech::Bytes) {
    EXPECT_EQ(folder_.read("qv_s01.txt"), c.speechBytes);
  } else if (c.speech == Speech::SparseGiB) {
    EXPECT_EQ(fs::file_size(folder_.path() / "qv_s01.txt"), GiB);
  }

  const std::string ini = c.settings == Settings::Folder ? "" : folder_.read("qv01.ini");
  switch (c.settings) {
    case Settings::Text:
      ASSERT_EQ(ini.substr(0, c.settingsText.size()), c.settingsText) << ini;
      EXPECT_TRUE(std::regex_match(ini.substr(c.settingsText.size()), std::regex("KT=2\r\nTC=-?[0-9]+\r\n"))) << ini;
      break;
    case Settings::Junk:
      ASSERT_GE(ini.size(), junk.size());
      EXPECT_TRUE(ini.compare(0, junk.size(), junk) == 0) << "the junk was not kept";
      // The section goes on a line of its own after the junk, with the junk's line ends.
      EXPECT_TRUE(std::regex_match(ini.substr(junk.size()), std::regex("\n\\[INIDATA\\]\nKT=2\nTC=-?[0-9]+\n")))
          << "added: " << ini.substr(junk.size());
      break;
    case Settings::Folder:
      EXPECT_TRUE(fs::is_directory(folder_.path() / "qv01.ini"));
      EXPECT_TRUE(fs::is_empty(folder_.path() / "qv01.ini"));
      break;
  }
}

const std::string Ini = "[INIDATA]\r\nSWP=of\r\n";

INSTANTIATE_TEST_SUITE_P(
    X, BadInputTest,
    ::testing::Values(
        // Slot 5 of 3 + 2: the second line, all bad bytes.
        BadInputCase{"InvalidCodePage932Bytes", Settings::Text, Ini + "ST=2\r\n", Speech::Bytes, BadBytes, "0.999999",
                     Balloon::Big},
        // Slot 4 of 3 + 1: the head of a 1 GiB line of NULs.
        BadInputCase{"GigabyteLineWithoutEnd", Settings::Text, Ini + "ST=1\r\n", Speech::SparseGiB, "", "0.8",
                     Balloon::Small, 20s},
        // Slot 3 of 3: no line counts, the last remark.
        BadInputCase{"NegativeSpeechCount", Settings::Text, Ini + "ST=-5\r\n", Speech::Bytes, SevenRowLines, "0.999999",
                     Balloon::Small},
        // Slot 5 of 3 + 2: the file's last line, though ST asks for more.
        BadInputCase{"SpeechCountPastTheFile", Settings::Text, Ini + "ST=99999\r\n", Speech::Bytes, ShortThenLong,
                     "0.999999", Balloon::Big},
        // Slot 3 of 3: the last remark.
        BadInputCase{"NoSpeechFile", Settings::Text, Ini + "ST=1\r\n", Speech::None, "", "0.999999", Balloon::Small},
        // No ST in the junk, so one line counts: slot 4 of 3 + 1.
        BadInputCase{"SettingsOfBinaryJunk", Settings::Junk, "", Speech::Bytes, SevenRowLines, "0.999999", Balloon::Big},
        // Nothing can be read or written: ST is 1, slot 4 of 3 + 1.
        BadInputCase{"FolderInPlaceOfSettings", Settings::Folder, "", Speech::Bytes, SevenRowLines, "0.999999",
                     Balloon::Big}),
    test::RowName);

}  // namespace
}  // namespace qv::xtest
