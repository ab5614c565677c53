// The crash-safety driver of scripts/killtest.sh: it writes the two files in a loop until
// it is killed, and afterwards checks what the kill left. The checks compare bytes with
// what the writes can have produced, spelt out here, not with the code under test.
//   killdriver settings DIR          KT, TC and SWP written in turn through SettingsFile
//   killdriver speech DIR            "line N" stored for N = 1, 2, ...; "stored N" after each
//   killdriver check-settings DIR LOG
//   killdriver check-speech DIR LOG  LOG: what the killed run printed
// A check prints "ok ..." and exits 0, or prints "FAIL: ..." and exits 1.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/appdir.h"
#include "common/settings.h"
#include "dialogs/speechstore.h"

namespace {

std::string Dir(const char* arg) { return qv::AppDirFrom(arg); }

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int Fail(const std::string& why) {
  std::printf("FAIL: %s\n", why.c_str());
  return 1;
}

// The last N of the "<word> 1", "<word> 2", ... lines the run printed in whole; -1 for
// any other output.
long LastReported(const std::string& logPath, const std::string& word) {
  long last = 0;
  std::istringstream log(ReadFile(logPath).value_or(""));
  for (std::string line; std::getline(log, line) && !log.eof(); ++last)
    if (line.rfind(word + " ", 0) != 0 || std::strtol(line.c_str() + word.size() + 1, nullptr, 10) != last + 1)
      return -1;
  return last;
}

// Shows bytes with everything outside printable ASCII as \xNN.
std::string Shown(const std::string& bytes, std::size_t limit = 120) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : std::string(hex);
  }
  return bytes.size() > limit ? out + "..." : out;
}

// Files the two writers may leave: the two real ones, and the settings writer's temporary
// file (a dot, the file's name, a dot and six characters) when killed before its rename.
// Anything else fails; the temporary files found are counted.
bool CheckFolder(const std::string& dir, int& temps, std::string& why) {
  DIR* d = opendir(dir.c_str());
  if (!d) {
    why = "cannot list " + dir;
    return false;
  }
  temps = 0;
  const std::string tempHead = std::string(".") + qv::SettingsFileName + ".";
  bool ok = true;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || name == qv::SettingsFileName || name == qv::SpeechFileName) continue;
    if (name.size() == tempHead.size() + 6 && name.compare(0, tempHead.size(), tempHead) == 0) {
      ++temps;
      continue;
    }
    why = "unexpected file " + name;
    ok = false;
  }
  closedir(d);
  return ok;
}

// --- settings

// Write n (from 1) sets key n % 3 (KT, TC, SWP) of round (n + 2) / 3 to these values; the
// lengths vary so that a torn write would show.
std::string TcOf(long round) { return std::to_string(round * 7919 % 2000003 - 1000000); }
const char* SwpOf(long round) { return round % 2 ? "on" : "of"; }

// The whole file after `n` writes into a folder that had none.
std::string SettingsAfter(long n) {
  if (n <= 0) return {};
  const long kt = (n + 2) / 3;
  std::string out = "[INIDATA]\r\nKT=" + std::to_string(kt) + "\r\n";
  if (n >= 2) out += "TC=" + TcOf(n % 3 == 1 ? kt - 1 : kt) + "\r\n";
  if (n >= 3) out += std::string("SWP=") + SwpOf(n % 3 == 0 ? kt : kt - 1) + "\r\n";
  return out;
}

int RunSettings(const std::string& dir) {
  const qv::SettingsFile settings(dir);
  for (long n = 1;; ++n) {
    const long round = (n + 2) / 3;
    bool ok = true;
    switch (n % 3) {
      case 1: ok = settings.writeInt(qv::KeyKT, static_cast<std::int32_t>(round)); break;
      case 2: ok = settings.writeString(qv::KeyTC, TcOf(round)); break;
      default: ok = settings.writeString(qv::KeySWP, SwpOf(round)); break;
    }
    if (!ok) {
      std::fprintf(stderr, "write %ld failed\n", n);
      return 1;
    }
    std::printf("wrote %ld\n", n);
    std::fflush(stdout);
  }
}

int CheckSettings(const std::string& dir, const std::string& logPath) {
  int temps = 0;
  std::string why;
  if (!CheckFolder(dir, temps, why)) return Fail(why);
  const long printed = LastReported(logPath, "wrote");
  if (printed < 0) return Fail("odd output from the writer");
  const auto text = ReadFile(dir + qv::SettingsFileName);
  long n = -1;
  if (!text) {
    n = 0;
  } else {
    // KT names the round; the file must be the one after one of its three writes.
    long kt = 0;
    const auto at = text->find("\r\nKT=");
    if (at != std::string::npos) kt = std::strtol(text->c_str() + at + 5, nullptr, 10);
    for (long k = 3 * kt - 2; k <= 3 * kt; ++k)
      if (k >= 1 && *text == SettingsAfter(k)) n = k;
    if (n < 0) return Fail("settings file is no state the writes pass through: \"" + Shown(*text) + "\"");
  }
  // A reported write is in the file; at most the one under way when killed is in it unreported.
  if (n < printed || n > printed + 1)
    return Fail("the file holds " + std::to_string(n) + " writes, the run reported " + std::to_string(printed));
  std::printf("ok reported=%ld writes=%ld temps=%d\n", printed, n, temps);
  return 0;
}

// --- speech

std::u16string Digits(long n) {
  std::u16string out;
  for (char c : std::to_string(n)) out += static_cast<char16_t>(c);
  return out;
}

// "ｌｉｎｅ　N" with N in full-width digits, in code page 932.
std::string StoredLine(long n) {
  std::string out = "\x82\x8C\x82\x89\x82\x8E\x82\x85\x81\x40";
  for (char c : std::to_string(n)) {
    out += '\x82';
    out += static_cast<char>(0x4F + (c - '0'));
  }
  return out;
}

int RunSpeech(const std::string& dir) {
  for (long n = 1;; ++n) {
    qv::SpeechBoxes boxes;
    boxes[0] = u"line " + Digits(n);
    const qv::StoreResult r = qv::StoreSpeechLine(dir, boxes);
    if (r.status != qv::StoreStatus::Stored) {
      std::fprintf(stderr, "store %ld failed: status %d, error %d\n", n, static_cast<int>(r.status), r.error);
      return 1;
    }
    std::printf("stored %ld\n", n);
    std::fflush(stdout);
  }
}

int CheckSpeech(const std::string& dir, const std::string& logPath) {
  int temps = 0;
  std::string why;
  if (!CheckFolder(dir, temps, why)) return Fail(why);

  const long printed = LastReported(logPath, "stored");
  if (printed < 0) return Fail("odd output from the store");

  const std::string text = ReadFile(dir + qv::SpeechFileName).value_or("");
  long lines = 0;
  for (std::size_t pos = 0; pos < text.size(); ++lines) {
    const std::string want = StoredLine(lines + 1) + "\r\n";
    if (text.compare(pos, want.size(), want) != 0)
      return Fail("line " + std::to_string(lines + 1) + " is \"" + Shown(text.substr(pos, want.size() + 8)) +
                  "\" (file " + std::to_string(text.size()) + " bytes)");
    pos += want.size();
  }
  if (lines < printed)
    return Fail(std::to_string(printed) + " stores reported but " + std::to_string(lines) + " lines in the file");
  if (lines > printed + 1)
    return Fail(std::to_string(lines) + " lines after only " + std::to_string(printed) + " reported stores");

  // The script starts the settings file at ST=0; each store raises it after its line.
  const std::string ini = ReadFile(dir + qv::SettingsFileName).value_or("");
  long st = -1;
  for (long k : {lines, lines - 1})
    if (k >= 0 && ini == "[INIDATA]\r\nST=" + std::to_string(k) + "\r\n") st = k;
  if (st < 0)
    return Fail("settings file \"" + Shown(ini) + "\" does not hold ST " + std::to_string(lines) + " or one less");
  std::printf("ok stored=%ld lines=%ld st=%ld temps=%d\n", printed, lines, st, temps);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc == 3 && mode == "settings") return RunSettings(Dir(argv[2]));
  if (argc == 3 && mode == "speech") return RunSpeech(Dir(argv[2]));
  if (argc == 4 && mode == "check-settings") return CheckSettings(Dir(argv[2]), argv[3]);
  if (argc == 4 && mode == "check-speech") return CheckSpeech(Dir(argv[2]), argv[3]);
  std::fprintf(stderr, "usage: killdriver settings|speech DIR | check-settings|check-speech DIR LOG\n");
  return 2;
}
