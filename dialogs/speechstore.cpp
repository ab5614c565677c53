#include "dialogs/speechstore.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/appdir.h"
#include "common/cp932.h"
#include "common/settings.h"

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

StoreResult Failed(std::string detail) {
  StoreResult r;
  r.status = StoreStatus::FileError;
  r.detail = std::move(detail);
  return r;
}

StoreResult SystemFailed(const char* what) {
  return Failed(std::string(what) + ": " + std::strerror(errno));
}

// Closes on every way out; errno of the failing call is read before the close.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Appends the bytes with one write, after a CR LF of its own when the file's last line
// has no ending, so a new line never merges with the one before it.
StoreResult AppendLine(const std::string& path, const std::string& line) {
  Fd out{::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)};
  if (out.fd < 0) return SystemFailed("open");

  std::string bytes;
  struct stat st {};
  if (::fstat(out.fd, &st) != 0) return SystemFailed("fstat");
  if (st.st_size > 0) {
    // The append descriptor cannot read; a second one looks at the last byte.
    Fd in{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    char last = 0;
    if (in.fd < 0 || ::pread(in.fd, &last, 1, st.st_size - 1) != 1) return SystemFailed("read");
    if (last != '\n' && last != '\r') bytes = "\r\n";
  }
  bytes += line;
  bytes += "\r\n";

  ssize_t n;
  do n = ::write(out.fd, bytes.data(), bytes.size());
  while (n < 0 && errno == EINTR);
  if (n < 0) return SystemFailed("write");
  if (static_cast<std::size_t>(n) != bytes.size())
    return Failed("write: " + std::to_string(n) + " of " + std::to_string(bytes.size()) + " bytes");
  if (::fsync(out.fd) != 0) return SystemFailed("fsync");
  int fd = out.fd;
  out.fd = -1;
  if (::close(fd) != 0) return SystemFailed("close");
  return {};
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

  result = AppendLine(appDir + SpeechFileName, *bytes);
  if (result.status != StoreStatus::Stored) return result;

  // The count goes up only once the line is safely in the file. At the largest count
  // it stays put: every line beyond it is unreachable anyway.
  SettingsFile settings(appDir);
  std::int32_t count = settings.readInt(KeyST, 1);
  if (count < std::numeric_limits<std::int32_t>::max()) ++count;
  settings.writeInt(KeyST, count);
  result.newCount = count;
  return result;
}

}  // namespace qv
