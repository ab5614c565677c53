/*
 * Times the text side of a balloon at full load: reading the speech file, the whole pick, the pick
 * with its layout, and the two text conversions on a single line. The file benchmarks share one
 * folder, which the first of them to run builds before its timed loop. The conversion benchmarks
 * touch no file.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "balloon/layout.h"
#include "balloon/speech.h"
#include "common/appdir.h"
#include "common/cp932.h"
#include "common/speechtext.h"
#include "support/temp_dir.h"

namespace {

using namespace qv;

// A full program folder: ST at its maximum and as many speech lines, 20 to 40 bytes each
// in code page 932, made once and removed at exit.
class FullFolder {
 public:
  FullFolder() {
    // ST equals the number of lines written below, so all of them are candidates: 32764 lines and
    // 3 remarks make 32767 slots.
    dir_.write(SettingsFileName, "[INIDATA]\r\nSWP=of\r\nKT=12\r\nTC=1000\r\nST=" +
                                     std::to_string(MaxSpeechCount) + "\r\n");
    const std::u16string phrases[] = {u"こんにちは／今日もいい天気", u"ＡＢＣ１２３の歌",
                                      u"おなかがすいた／ごはんまだ？", u"ｶﾞﾝﾊﾞﾚ!／ｱﾄ少し", u"Hello world 2024"};
    std::string file;
    for (std::int32_t i = 0; i < MaxSpeechCount; ++i) {
      std::u16string line = phrases[i % 5] + u"／その";
      for (char c : std::to_string(i)) line += static_cast<char16_t>(c);
      // The encoded result is used unchecked, so each phrase must have a form in code page 932.
      file += *EncodeCp932(line) + "\r\n";
    }
    bytes_ = file.size();
    dir_.write(SpeechFileName, file);
  }
  std::string appDir() const { return dir_.appDir(); }
  std::size_t bytes() const { return bytes_; }

 private:
  test::TempDir dir_;
  std::size_t bytes_ = 0;
};

const FullFolder& Folder() {
  static const FullFolder folder;
  return folder;
}

// Walks the slots evenly so that remarks and lines from all over the file are picked.
class SweepRandom final : public RandomSource {
 public:
  double next() override {
    // Steps by the golden ratio's fraction and wraps to stay below 1: 0.618, 0.236, 0.854 and so
    // on, which spreads the picks without repeating a short cycle.
    x_ += 0.6180339887498949;
    if (x_ >= 1) x_ -= 1;
    return x_;
  }

 private:
  double x_ = 0;
};

void BM_PickSpeechRows_FullFile(benchmark::State& state) {
  SweepRandom rng;
  SpeechContext ctx;
  ctx.appDir = Folder().appDir();
  ctx.rng = &rng;
  ctx.now = {2024, 3, 5, 14, 7};
  // With TC=1000 this leaves 3723000 ms, or 1 hour 2 minutes 3 seconds, so the running time remark
  // has to write all three units.
  ctx.tickNow = 3724000;
  // Each pass opens and reads the speech file again, since the pick keeps no lines between calls.
  for (auto _ : state) benchmark::DoNotOptimize(PickSpeechRows(ctx));
  state.counters["fileKiB"] = static_cast<double>(Folder().bytes()) / 1024;
}
BENCHMARK(BM_PickSpeechRows_FullFile)->Unit(benchmark::kMillisecond);

// The whole text side of one balloon: the pick and the layout.
void BM_BalloonText_FullFile(benchmark::State& state) {
  SweepRandom rng;
  SpeechContext ctx;
  ctx.appDir = Folder().appDir();
  ctx.rng = &rng;
  for (auto _ : state) benchmark::DoNotOptimize(LayOutRows(PickSpeechRows(ctx)));
}
BENCHMARK(BM_BalloonText_FullFile)->Unit(benchmark::kMillisecond);

void BM_ReadSpeechLines_FullFile(benchmark::State& state) {
  const std::string path = Folder().appDir() + SpeechFileName;
  for (auto _ : state) benchmark::DoNotOptimize(ReadSpeechLines(path, MaxSpeechCount));
}
BENCHMARK(BM_ReadSpeechLines_FullFile)->Unit(benchmark::kMillisecond);

void BM_ReadSpeechLines_FirstLine(benchmark::State& state) {
  const std::string path = Folder().appDir() + SpeechFileName;
  // Returns from within the first 64 KiB chunk, so this shows the fixed cost of opening and one
  // read, whatever the file's length.
  for (auto _ : state) benchmark::DoNotOptimize(ReadSpeechLines(path, 1));
}
BENCHMARK(BM_ReadSpeechLines_FirstLine)->Unit(benchmark::kMicrosecond);

// Mixes half-width kana, some with a separate voicing mark, with ASCII and text that is already
// full width.
const std::u16string TypicalLine = u"ｺﾝﾆﾁﾊ! Today is 2024/03/05 ﾃﾞｽ｡／元気？";

void BM_ToFullWidth_TypicalLine(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ToFullWidth(TypicalLine));
}
BENCHMARK(BM_ToFullWidth_TypicalLine);

void BM_DecodeCp932_TypicalLine(benchmark::State& state) {
  // Encoded outside the loop, so only the decoding is timed.
  const std::string bytes = *EncodeCp932(TypicalLine);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeCp932(bytes));
}
BENCHMARK(BM_DecodeCp932_TypicalLine);

}  // namespace
