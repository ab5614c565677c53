#pragma once
// The speech input dialog's work that needs no window: the solidus filter, the join of
// the seven boxes into one line and the store that appends it to the speech file.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/speechtext.h"

namespace qv {

using SpeechBoxes = std::array<std::u16string, MaxRows>;

// A character whose code page 932 code is 47 ("/") or 0x815E ("／").
bool HasSolidus(std::u16string_view text);

// Every "／", then every "/", removed.
std::u16string RemoveSolidi(std::u16string_view text);

// Box 0 to the last non-empty box, joined with RowSep; empty when every box is empty.
std::u16string JoinBoxes(const SpeechBoxes& boxes);

// True when nothing is left of the line once its RowSeps are removed.
bool IsEmptyLine(std::u16string_view line);

enum class StoreStatus {
  Stored,
  Empty,          // nothing typed: "何か入力してください。"
  Unencodable,    // characters code page 932 cannot hold; nothing written
  FileError,      // the speech file could not be opened or written; nothing counted
  NotCounted,     // the line is in the speech file, but ST could not be raised
};

struct StoreResult {
  StoreStatus status = StoreStatus::Stored;
  std::int32_t newCount = 0;               // ST after the store (NotCounted: as it stands)
  std::vector<char32_t> unencodable;       // for Unencodable
  int error = 0;                           // for FileError: the system's error number
};

// A store, all but its window's part: joins the boxes, refuses an empty line, converts it to
// full width and code page 932, appends it with CR LF (after a CR LF of its own when the
// file's last line has no ending) and raises ST from the file's value. A write that fails
// takes back what it wrote, so no torn line is left.
StoreResult StoreSpeechLine(const std::string& appDir, const SpeechBoxes& boxes);

// What the user is told, in Japanese and naming the file, after a store that neither
// stored and counted its line nor found it empty. UTF-8.
std::string StoreProblemText(const StoreResult& result, const std::string& appDir);

}  // namespace qv
