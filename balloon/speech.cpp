#include "balloon/speech.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "balloon/interval.h"
#include "common/appdir.h"
#include "common/cp932.h"
#include "common/numeric.h"
#include "common/settings.h"
#include "common/speechtext.h"

namespace qv {
namespace {

// A longer line keeps only its head, so a broken file cannot take all memory.
constexpr std::size_t MaxLineBytes = std::size_t{1} << 20;
constexpr std::size_t ReadChunk = std::size_t{64} << 10;

void AppendAscii(std::u16string& out, std::string_view ascii) {
  for (char c : ascii) out += static_cast<char16_t>(c);
}

void AppendTwoDigits(std::u16string& out, int v) {
  out += static_cast<char16_t>(u'0' + v / 10 % 10);
  out += static_cast<char16_t>(u'0' + v % 10);
}

// The next CR or LF at or after a position, by memchr: a byte loop costs more than the
// rest of the read on a full speech file.
class LineEndFinder {
 public:
  explicit LineEndFinder(const char* end) : end_(end) {}
  const char* next(const char* from) {
    if (cr_ < from) cr_ = Find(from, '\r');
    if (lf_ < from) lf_ = Find(from, '\n');
    return std::min(cr_, lf_);
  }

 private:
  const char* Find(const char* from, char c) const {
    const void* hit = std::memchr(from, c, static_cast<std::size_t>(end_ - from));
    return hit ? static_cast<const char*>(hit) : end_;
  }
  const char* end_;
  const char* cr_ = nullptr;
  const char* lf_ = nullptr;
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::u16string DateRemark(const LocalDateTime& now, const std::u16string& am, const std::u16string& pm) {
  char year[16];
  std::snprintf(year, sizeof year, "%04d", now.year);
  std::u16string out = u"今日は、";
  AppendAscii(out, year);
  out += u"年";
  AppendTwoDigits(out, now.month);
  out += u"月";
  AppendTwoDigits(out, now.day);
  out += u"日です。　／今は、";
  out += now.hour < 12 ? am : pm;
  AppendTwoDigits(out, now.hour % 12 == 0 ? 12 : now.hour % 12);
  out += u':';
  AppendTwoDigits(out, now.minute);
  out += u"です。";
  return out;
}

std::u16string LaunchCountRemark(std::int32_t kt) {
  std::u16string out = u"ありがとう、／今回で起動回数は";
  AppendAscii(out, std::to_string(kt));
  out += u"回ですね。";
  return out;
}

std::u16string RunningTimeRemark(std::int32_t tc, std::int32_t tickNow) {
  return u"起動開始から" + FormatTimeInterval(ElapsedMs(tc, tickNow)) + u"／たちましたね。";
}

std::int32_t ClampSpeechCount(std::int32_t st) { return std::clamp(st, 0, MaxSpeechCount); }

std::vector<std::string> ReadSpeechLines(const std::string& path, std::int32_t count) {
  std::vector<std::string> lines;
  if (count <= 0) return lines;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return lines;

  const auto wanted = static_cast<std::size_t>(count);
  std::string line;
  bool inLine = false;     // bytes seen since the last line end
  bool afterCR = false;    // a LF right here belongs to the CR before it
  auto buffer = std::make_unique<char[]>(ReadChunk);
  for (;;) {
    const std::size_t got = std::fread(buffer.get(), 1, ReadChunk, file.get());
    if (got == 0) break;  // end of file, or a read error (a folder in the file's place)
    const char* p = buffer.get();
    const char* end = p + got;
    if (afterCR && *p == '\n') ++p;
    afterCR = false;
    LineEndFinder ends(end);
    while (p < end) {
      const char* stop = ends.next(p);
      if (line.size() < MaxLineBytes)
        line.append(p, std::min<std::size_t>(stop - p, MaxLineBytes - line.size()));
      inLine = inLine || stop > p;
      // The last line wanted is full: its end need not be found (a 1 GB line would take seconds).
      if (line.size() >= MaxLineBytes && lines.size() + 1 == wanted) {
        lines.push_back(std::move(line));
        return lines;
      }
      if (stop == end) break;
      lines.push_back(std::move(line));
      line.clear();
      inLine = false;
      if (lines.size() == wanted) return lines;
      p = stop + 1;
      if (*stop == '\r') {
        if (p == end) afterCR = true;
        else if (*p == '\n') ++p;
      }
    }
  }
  if (inLine) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::u16string> PickSpeechRows(const SpeechContext& ctx) {
  const SettingsFile settings(ctx.appDir);
  const std::int32_t st = ClampSpeechCount(settings.readInt(KeyST, 1));
  const std::array<std::u16string, 3> remarks{
      DateRemark(ctx.now, ctx.amText, ctx.pmText),
      LaunchCountRemark(settings.readInt(KeyKT, 1)),
      RunningTimeRemark(settings.readInt(KeyTC, 1), ctx.tickNow),
  };
  // The lines stay bytes until one is picked: decoding thousands of them would cost more
  // than the whole rest of the balloon.
  const std::vector<std::string> lines = ReadSpeechLines(ctx.appDir + SpeechFileName, st);

  // The pick runs over the lines that exist, not over ST: a file shorter than ST (or a
  // missing one) would otherwise leave slots with no line behind them, and picking one
  // would show an empty balloon. Each remark stays exactly as likely as each real line.
  const int candidates = static_cast<int>(remarks.size() + lines.size());
  // floor(r * c) + 1 rather than floor(r * c + 1): the same number, but the sum can round
  // up to c + 1 for r just below 1 (c = 4 does), and the product never reaches c.
  const double r = ctx.rng->next();
  const int slot = std::clamp<int>(floorToInt16(r * candidates) + 1, 1, candidates);

  const std::u16string picked =
      slot <= 3 ? remarks[slot - 1] : DecodeCp932(lines[static_cast<std::size_t>(slot - 4)]);
  return SplitRows(ToFullWidth(picked));
}

}  // namespace qv
