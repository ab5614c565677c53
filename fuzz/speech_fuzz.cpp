// Any bytes as the speech file: the line reader must split them exactly as a plain byte
// loop does, whatever the count and wherever its read chunks end; the balloon's pick and
// the code page conversions must never crash.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "balloon/speech.h"
#include "common/cp932.h"
#include "common/fileio.h"
#include "common/speechtext.h"
#include "common/unique_fd.h"

namespace {

constexpr std::size_t ReadChunk = std::size_t{64} << 10;    // the reader's chunk
constexpr std::size_t MaxLineBytes = std::size_t{1} << 20;  // the reader's longest line

std::string g_dir;  // the private folder, with its trailing separator

[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "speech_fuzz: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

void RemoveDir() {
  unlink((g_dir + "qv_s01.txt").c_str());
  unlink((g_dir + "qv01.ini").c_str());
  rmdir(g_dir.c_str());
}

void PutFile(const std::string& path, std::string_view bytes) {
  const qv::UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd) Fail("cannot create a file", path);
  if (!qv::WriteAll(fd.get(), bytes)) Fail("cannot write a file", path);
}

// The lines as a byte at a time sees them: CR LF, CR or LF ends one; an unended last
// line counts; a longer line keeps its head.
std::vector<std::string> PlainLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool inLine = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      inLine = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      if (line.size() < MaxLineBytes) line += c;
      inLine = true;
    }
  }
  if (inLine) lines.push_back(std::move(line));
  return lines;
}

class FixedRandom final : public qv::RandomSource {
 public:
  explicit FixedRandom(double r) : r_(r) {}
  double next() override { return r_; }

 private:
  double r_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = std::getenv("QV_FUZZ_TMP");
  if (!base) base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string tmpl = std::string(base) + "/qvfuzz-speech-XXXXXX";
  if (!mkdtemp(tmpl.data())) Fail("cannot make the private folder", tmpl);
  g_dir = tmpl + "/";
  std::atexit(RemoveDir);
  if (!qv::ReadSpeechLines(g_dir + "qv_s01.txt", 5).empty()) Fail("a missing file gave lines");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // Every fourth input goes in after filler that ends just before a chunk edge, so its
  // first bytes (a CR LF, say) straddle two reads.
  std::string text;
  if (size > 0 && size % 4 == 0) {
    static constexpr std::string_view Filler = "filler line\r\n";
    const std::size_t pad = ReadChunk - 1 - data[0] % 16;
    while (text.size() < pad) text += Filler;
    text.resize(pad);
  }
  text += input;
  const std::string path = g_dir + "qv_s01.txt";
  PutFile(path, text);

  const std::vector<std::string> expected = PlainLines(text);
  for (std::int32_t count : {-1, 0, 1, 2, 3, 7, qv::MaxSpeechCount}) {
    const std::vector<std::string> got = qv::ReadSpeechLines(path, count);
    const std::size_t want = count <= 0 ? 0 : std::min<std::size_t>(expected.size(), static_cast<std::size_t>(count));
    if (got.size() != want) Fail("wrong number of lines", std::to_string(got.size()));
    for (std::size_t i = 0; i < want; ++i)
      if (got[i] != expected[i]) Fail("a line differs from the plain split", got[i]);
  }

  // The balloon's pick over the same file, with an ST (and KT, TC) from the input's end.
  static constexpr std::array<std::int32_t, 8> Counts{1, 0, 3, -1, qv::MaxSpeechCount, 40000, 2147483647, -2147483647 - 1};
  const std::uint8_t last = size > 0 ? data[size - 1] : 0;
  const std::string ini = "[INIDATA]\r\nST=" + std::to_string(Counts[last % Counts.size()]) +
                          "\r\nKT=" + std::to_string(static_cast<std::int32_t>(last * 16777259u)) +
                          "\r\nTC=" + std::to_string(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(size) * 7919u)) + "\r\n";
  PutFile(g_dir + "qv01.ini", ini);
  for (double r : {0.0, 0.74, std::nextafter(1.0, 0.0)}) {
    FixedRandom rng(r);
    qv::SpeechContext ctx;
    ctx.appDir = g_dir;
    ctx.rng = &rng;
    ctx.now = {2024, static_cast<int>(last % 12) + 1, static_cast<int>(last % 31) + 1,
               static_cast<int>(last % 24), static_cast<int>(last % 60)};
    ctx.tickNow = static_cast<std::int32_t>(static_cast<std::uint32_t>(size) * 104729u);
    for (const std::u16string& row : qv::PickSpeechRows(ctx))
      if (row.find(qv::RowSep) != std::u16string::npos) Fail("a row holds the row separator");
  }

  // Decoding never gives more units than bytes; what decodes and encodes again decodes
  // to the same text.
  const std::u16string decoded = qv::DecodeCp932(input);
  if (decoded.size() > input.size()) Fail("decoding grew the text");
  std::vector<char32_t> misses;
  const auto encoded = qv::EncodeCp932(decoded, &misses);
  if (encoded && !misses.empty()) Fail("an encoding that succeeded named misses");
  if (!encoded && misses.empty()) Fail("an encoding that failed named no misses");
  if (encoded && qv::DecodeCp932(*encoded) != decoded) Fail("decode, encode, decode changed the text");
  (void)qv::EncodeCp932(qv::ToFullWidth(decoded));
  return 0;
}
