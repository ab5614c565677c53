#pragma once
// What the character says: the candidate lines (three built-in remarks and the first ST
// lines of the speech file), the random pick, its full-width form and its rows.
#include <cstdint>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/random.h"

namespace qv {

inline constexpr std::int32_t MaxSpeechCount = 32764;

struct SpeechContext {
  std::string appDir;  // as AppDirFrom() gives it
  RandomSource* rng = nullptr;
  LocalDateTime now;
  std::int32_t tickNow = 0;
  std::u16string amText = u"AM", pmText = u"PM";  // the locale's designators
};

std::u16string DateRemark(const LocalDateTime& now, const std::u16string& am, const std::u16string& pm);
std::u16string LaunchCountRemark(std::int32_t kt);
std::u16string RunningTimeRemark(std::int32_t tc, std::int32_t tickNow);

// ST clamped to 0..MaxSpeechCount.
std::int32_t ClampSpeechCount(std::int32_t st);

// The first `count` lines of the speech file as bytes, without their line ends. A line
// ends at CR LF, a lone CR or a lone LF; a last line without an ending counts. A missing
// file gives no lines.
std::vector<std::string> ReadSpeechLines(const std::string& path, std::int32_t count);

// What a balloon shows: reads ST, builds the three remarks, reads the first ST lines of the
// speech file, picks one of them all at random, converts it to full width and splits it at
// RowSep into its rows.
std::vector<std::u16string> PickSpeechRows(const SpeechContext& ctx);

}  // namespace qv
