#include "dialogs/speechstore.h"

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/utf8.h>

#include "common/appdir.h"
#include "common/cp932.h"
#include "common/fileio.h"
#include "common/settings.h"
#include "common/unique_fd.h"

namespace qv {

namespace {

constexpr std::uint16_t HalfSolidusCode = 47;     // "/"
constexpr std::uint16_t FullSolidusCode = 0x815E;  // "／"

// The next character of UTF-16 text; an unpaired surrogate stands for itself.
char32_t NextChar(std::u16string_view text, std::size_t& i) {
  char32_t c = text[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
    c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
  return c;
}

std::u16string Without(std::u16string_view text, char16_t ch) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text)
    if (c != ch) out += c;
  return out;
}

// Appends the bytes, after a CR LF of its own when the file's last line has no ending, so
// a new line never merges with the one before it. The system's error number, or 0.
int AppendLine(const std::string& path, const std::string& line) {
  UniqueFd out(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (!out) return errno;

  std::string bytes;
  struct stat st {};
  if (::fstat(out.get(), &st) != 0) return errno;
  if (st.st_size > 0) {
    // The append descriptor cannot read; a second one looks at the last byte.
    const UniqueFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    char last = 0;
    if (!in) return errno;
    const ssize_t got = ::pread(in.get(), &last, 1, st.st_size - 1);
    if (got != 1) return got < 0 ? errno : EIO;
    if (last != '\n' && last != '\r') bytes = "\r\n";
  }
  bytes += line;
  bytes += "\r\n";

  if (!WriteAll(out.get(), bytes) || ::fsync(out.get()) != 0) {
    const int err = errno;
    // Half a line would become a line of its own, and every later one would sit a line
    // beyond the count.
    if (S_ISREG(st.st_mode)) {
      [[maybe_unused]] const int undone = ::ftruncate(out.get(), st.st_size);
    }
    return err;
  }
  return out.close() ? 0 : errno;
}

// One phrase for each cause a store meets; any other is told by its number.
struct Cause {
  int error;
  const char* phrase;
};
constexpr Cause Causes[] = {
    {EACCES, "このファイルに書き込む権限がありません。"},
    {EPERM, "このファイルに書き込む権限がありません。"},
    {EISDIR, "ファイルの場所に同じ名前のフォルダーがあります。"},
    {ENOSPC, "ディスクがいっぱいです。"},
    {EDQUOT, "ディスクの使用量が上限に達しています。"},
    {EROFS, "読み取り専用のファイルシステムにあります。"},
};

std::string CausePhrase(int error) {
  for (const Cause& c : Causes)
    if (c.error == error) return c.phrase;
  return "予期しないエラーが起きました（エラー番号 " + std::to_string(error) + "）。";
}

void AppendUtf8(std::string& out, char32_t c) {
  char buf[U8_MAX_LENGTH];
  std::int32_t n = 0;
  U8_APPEND_UNSAFE(buf, n, c);
  out.append(buf, static_cast<std::size_t>(n));
}

}  // namespace

bool HasSolidus(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    auto code = Cp932Code(NextChar(text, i));
    if (code && (*code == HalfSolidusCode || *code == FullSolidusCode)) return true;
  }
  return false;
}

std::u16string RemoveSolidi(std::u16string_view text) {
  return Without(Without(text, RowSep), u'/');
}

std::u16string JoinBoxes(const SpeechBoxes& boxes) {
  int last = MaxRows - 1;
  while (last >= 0 && boxes[last].empty()) --last;
  std::u16string line;
  for (int i = 0; i <= last; ++i) {
    if (i > 0) line += RowSep;
    line += boxes[i];
  }
  return line;
}

bool IsEmptyLine(std::u16string_view line) {
  return line.find_first_not_of(RowSep) == std::u16string_view::npos;
}

StoreResult StoreSpeechLine(const std::string& appDir, const SpeechBoxes& boxes) {
  std::u16string line = JoinBoxes(boxes);
  StoreResult result;
  if (IsEmptyLine(line)) {
    result.status = StoreStatus::Empty;
    return result;
  }

  auto bytes = EncodeCp932(ToFullWidth(line), &result.unencodable);
  if (!bytes) {
    result.status = StoreStatus::Unencodable;
    return result;
  }

  result.error = AppendLine(appDir + SpeechFileName, *bytes);
  if (result.error != 0) {
    result.status = StoreStatus::FileError;
    return result;
  }

  // The count goes up only once the line is safely in the file. At the largest count
  // it stays put: every line beyond it is unreachable anyway.
  SettingsFile settings(appDir);
  const std::int32_t count = settings.readInt(KeyST, 1);
  const std::int32_t raised = count < std::numeric_limits<std::int32_t>::max() ? count + 1 : count;
  const bool counted = settings.writeInt(KeyST, raised);
  result.status = counted ? StoreStatus::Stored : StoreStatus::NotCounted;
  result.newCount = counted ? raised : count;
  return result;
}

std::string StoreProblemText(const StoreResult& result, const std::string& appDir) {
  switch (result.status) {
    case StoreStatus::Unencodable: {
      std::string text = "次の文字はセリフファイルに保存できません：";
      for (char32_t c : result.unencodable) AppendUtf8(text, c);
      return text;
    }
    case StoreStatus::FileError:
      return "セリフファイルに書き込めませんでした。\n" + appDir + SpeechFileName + "\n" +
             CausePhrase(result.error);
    case StoreStatus::NotCounted:
      return "セリフは保存しましたが、セリフの数に入れられなかったため、吹き出しには出ません。\n"
             "設定ファイルに書き込めませんでした。\n" + appDir + SettingsFileName;
    case StoreStatus::Stored:
    case StoreStatus::Empty:
      break;
  }
  return {};
}

}  // namespace qv
