#include "common/profile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "common/fileio.h"
#include "common/unique_fd.h"

namespace qv {
namespace {

constexpr std::string_view Blanks = " \t";
constexpr std::string_view LineEnds = "\r\n";

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(Blanks) - first + 1);
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// ASCII only: bytes of the ANSI code page's double-byte characters compare exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// Where one key stands in a file, or where it would go. Found in one pass over the lines
// that stops at the end of the first matching section, so a big file costs no memory.
struct Spot {
  bool section = false;                 // the first matching section exists
  std::size_t insertAt = 0;             // just after its last key line, or its header line
  bool key = false;                     // the first matching key in it exists
  std::size_t lineBegin = 0, lineEnd = 0;  // that key's line, without its line end
  std::string_view name, value;         // its name as spelt in the file, its value unquoted
};

Spot Locate(std::string_view text, std::string_view section, std::string_view key) {
  Spot spot;
  bool inSection = false;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = std::min(text.find_first_of(LineEnds, pos), text.size());
    std::size_t next = end;
    if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
    const std::string_view line = Trim(text.substr(pos, end - pos));
    const auto close = line.find(']');
    const auto eq = line.find('=');
    if (!line.empty() && line.front() == '[' && close != std::string_view::npos) {
      if (inSection) break;
      if (SameName(Trim(line.substr(1, close - 1)), section)) {
        inSection = spot.section = true;
        spot.insertAt = next;
      }
    } else if (inSection && eq != std::string_view::npos) {
      spot.insertAt = next;
      const std::string_view name = Trim(line.substr(0, eq));
      if (!spot.key && SameName(name, key)) {
        spot.key = true;
        spot.lineBegin = pos;
        spot.lineEnd = end;
        spot.name = name;
        spot.value = Unquote(Trim(line.substr(eq + 1)));
      }
    }
    pos = next;
  }
  return spot;
}

// New lines end the way the file's first line does; a file without any line end gets CR LF.
std::string_view LineEndOf(std::string_view text) {
  const auto p = text.find_first_of(LineEnds);
  if (p == std::string_view::npos || text.compare(p, 2, "\r\n") == 0) return "\r\n";
  return text[p] == '\n' ? "\n" : "\r";
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadAll(const std::string& path, std::string& out) {
  out.clear();
  const UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat st {};
  ReadResult result = fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode) ? ReadResult::Ok : ReadResult::Failed;
  char buf[65536];
  while (result == ReadResult::Ok) {
    const ssize_t n = read(file.get(), buf, sizeof buf);
    if (n > 0) out.append(buf, static_cast<std::size_t>(n));
    else if (n == 0) break;
    else if (errno != EINTR) result = ReadResult::Failed;
  }
  return result;
}

// The file a write must replace: symbolic links are followed to their final target, which
// may not exist yet. Empty when the links go round in a loop or cannot be read.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return {};
    target.resize(static_cast<std::size_t>(n));
    path = target.front() == '/' ? target : path.substr(0, path.rfind('/') + 1) + target;
  }
  return {};
}

enum class Replaced { Done, Failed, FolderRefuses };

bool RefusedByFolder(int err) { return err == EACCES || err == EPERM; }

// Writes the whole new file beside the old one and renames it into place. A folder that
// lets no new file be made in it, or no file be renamed over this one (a sticky folder),
// leaves the old file untouched and says so.
Replaced ReplaceFile(const std::string& target, std::string_view bytes, mode_t mode) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string tmp = dir + "." + target.substr(slash + 1) + ".XXXXXX";
  UniqueFd file(mkstemp(tmp.data()));
  if (!file) return RefusedByFolder(errno) ? Replaced::FolderRefuses : Replaced::Failed;
  bool ok = WriteAll(file.get(), bytes) && fchmod(file.get(), mode) == 0 && fsync(file.get()) == 0;
  ok = file.close() && ok;
  int renameError = 0;
  if (ok && rename(tmp.c_str(), target.c_str()) != 0) {
    renameError = errno;
    ok = false;
  }
  if (!ok) {
    unlink(tmp.c_str());
    return RefusedByFolder(renameError) ? Replaced::FolderRefuses : Replaced::Failed;
  }
  // The rename itself is only durable once the folder is on disk too.
  if (const UniqueFd folder(open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder)
    fsync(folder.get());
  return Replaced::Done;
}

// For a file the user may write in a folder the user may not: the whole new text over the
// old, then cut to its length. Not crash-safe, which is why it is only the fallback.
bool WriteInPlace(const std::string& target, std::string_view bytes) {
  UniqueFd file(open(target.c_str(), O_WRONLY | O_CLOEXEC));
  if (!file) return false;
  const int fd = file.get();
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const auto newSize = static_cast<off_t>(bytes.size());
  if (ok && newSize > st.st_size) {
    // Room first: a disk that fills up halfway through would leave the old text torn.
    const int err = posix_fallocate(fd, 0, newSize);
    if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
      [[maybe_unused]] const int undone = ftruncate(fd, st.st_size);  // give back what it took
      ok = false;
    }
  }
  ok = ok && lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes) && ftruncate(fd, newSize) == 0 &&
       fsync(fd) == 0;
  return file.close() && ok;
}

}  // namespace

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view def, std::size_t capacity) const {
  std::string text;
  std::string_view value = def;
  if (ReadAll(path_, text) == ReadResult::Ok) {
    const Spot spot = Locate(text, section, key);
    if (spot.key) value = spot.value;
  }
  value = value.substr(0, value.find('\0'));  // what a C caller's buffer would show
  return std::string(value.substr(0, capacity == 0 ? 0 : capacity - 1));
}

std::int32_t ProfileFile::readInt(std::string_view section, std::string_view key,
                                  std::int32_t def) const {
  const std::string v = readString(section, key, "", std::string::npos);
  if (v.empty()) return def;
  std::size_t i = 0;
  const bool negative = v[0] == '-';
  if (v[0] == '-' || v[0] == '+') ++i;
  // Unsigned, so that long digit strings wrap modulo 2^32 as the Windows routine does.
  std::uint32_t n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = n * 10u + static_cast<std::uint32_t>(v[i] - '0');
  return static_cast<std::int32_t>(negative ? 0u - n : n);
}

bool ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::string_view value) const {
  const std::string target = FollowLinks(path_);
  if (target.empty()) return false;

  struct stat st {};
  mode_t mode;
  std::string text;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists) {
    // Checked by hand as well, since access() lets root write anything.
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0)
      return false;
    if (ReadAll(target, text) != ReadResult::Ok) return false;
    mode = st.st_mode & 07777;
  } else {
    if (errno != ENOENT) return false;
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  const Spot spot = Locate(text, section, key);
  const std::string_view eol = LineEndOf(text);
  std::string out;
  if (spot.key) {
    out.append(text, 0, spot.lineBegin).append(spot.name).append("=").append(value);
    out.append(text, spot.lineEnd);
  } else {
    const std::size_t at = spot.section ? spot.insertAt : text.size();
    std::string add;
    if (at == text.size() && !text.empty() && LineEnds.find(text.back()) == std::string_view::npos) add.append(eol);
    if (!spot.section) add.append("[").append(section).append("]").append(eol);
    add.append(key).append("=").append(value).append(eol);
    out = text;
    out.insert(at, add);
  }
  switch (ReplaceFile(target, out, mode)) {
    case Replaced::Done: return true;
    case Replaced::Failed: return false;
    case Replaced::FolderRefuses: return exists && WriteInPlace(target, out);
  }
  return false;
}

}  // namespace qv
