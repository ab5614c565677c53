// Any bytes as the settings file: reads must never crash, and a write must read back as
// written and change nothing outside its own key's line (or add only that line, and the
// section's header when the section was missing).
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/fileio.h"
#include "common/profile.h"
#include "common/unique_fd.h"

namespace {

constexpr std::string_view FileName = "qv01.ini";
constexpr std::size_t Whole = std::string::npos;

std::string g_dir;  // the private folder, with its trailing separator

[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "profile_fuzz: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

void RemoveDir() {
  unlink((g_dir + std::string(FileName)).c_str());
  rmdir(g_dir.c_str());
}

void PutFile(const std::string& path, std::string_view bytes) {
  const qv::UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd) Fail("cannot create the input file", path);
  if (!qv::WriteAll(fd.get(), bytes)) Fail("cannot write the input file", path);
}

std::string GetFile(const std::string& path) {
  std::string out;
  const qv::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) Fail("the settings file is gone", path);
  char buf[4096];
  for (ssize_t n; (n = read(fd.get(), buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

// A write that succeeded leaves no temporary file behind.
void CheckOnlyFile() {
  DIR* d = opendir(g_dir.c_str());
  if (!d) Fail("the folder is gone", g_dir);
  while (const dirent* e = readdir(d)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != ".." && name != FileName) Fail("stray file in the folder", name);
  }
  closedir(d);
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool Has(std::string_view s, std::string_view chars) { return s.find_first_of(chars) != std::string_view::npos; }
bool Padded(std::string_view s) { return !s.empty() && (IsBlank(s.front()) || IsBlank(s.back())); }

// Names and values the file's own syntax can carry back unchanged; the others are still
// written and read, only without the round trip.
bool PlainSection(std::string_view s) { return !Has(s, "\r\n]") && !Padded(s); }
bool PlainKey(std::string_view k) {
  return !Has(k, std::string_view("\r\n=", 3)) && !Padded(k) && (k.empty() || k.front() != '[');
}
bool PlainValue(std::string_view v) {
  if (Has(v, std::string_view("\r\n\0", 3)) || Padded(v)) return false;
  return !(v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front());
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// What the profile routine makes of a value as an integer, written out again here.
std::int32_t ExpectedInt(std::string_view v, std::int32_t def) {
  if (v.empty()) return def;
  std::size_t i = v[0] == '-' || v[0] == '+' ? 1 : 0;
  std::uint32_t n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = n * 10u + static_cast<std::uint32_t>(v[i] - '0');
  return static_cast<std::int32_t>(v[0] == '-' ? 0u - n : n);
}

void CheckReads(const qv::ProfileFile& file, std::string_view section, std::string_view key) {
  const std::string full = file.readString(section, key, "", Whole);
  if (full.find('\0') != std::string::npos) Fail("a read value holds a NUL");
  for (std::size_t cap : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
    const std::string cut = file.readString(section, key, "", cap);
    if (cut != full.substr(0, cap == 0 ? 0 : cap - 1)) Fail("a cut read is no prefix of the whole", key);
  }
  for (std::int32_t def : {7, -3})
    if (file.readInt(section, key, def) != ExpectedInt(full, def)) Fail("readInt disagrees with the value", full);
}

// Both defaults come back only for a key that is not there.
bool KeyExists(const qv::ProfileFile& file, std::string_view section, std::string_view key) {
  return file.readString(section, key, "\x01" "a", Whole) != "\x01" "a" ||
         file.readString(section, key, "\x01" "b", Whole) != "\x01" "b";
}

// The replaced stretch stays inside one line: no line end is removed or added, and the
// line that holds it reads name=value with the key's name as the file spelt it.
void CheckReplaced(std::string_view before, std::string_view after, std::string_view key,
                   std::string_view value) {
  if (before == after) return;  // the line was already name=value
  std::size_t p = 0;
  while (p < before.size() && p < after.size() && before[p] == after[p]) ++p;
  std::size_t s = 0;
  while (s < before.size() - p && s < after.size() - p &&
         before[before.size() - 1 - s] == after[after.size() - 1 - s])
    ++s;
  const std::string_view removed = before.substr(p, before.size() - s - p);
  const std::string_view added = after.substr(p, after.size() - s - p);
  if (Has(removed, "\r\n") || Has(added, "\r\n")) Fail("a replace touched another line", key);
  std::size_t begin = p;
  while (begin > 0 && !IsLineEnd(after[begin - 1])) --begin;
  std::size_t end = p;
  while (end < after.size() && !IsLineEnd(after[end])) ++end;
  const std::string_view line = after.substr(begin, end - begin);
  if (line.size() != key.size() + 1 + value.size() || !SameName(line.substr(0, key.size()), key) ||
      line[key.size()] != '=' || line.substr(key.size() + 1) != value)
    Fail("the replaced line is not name=value", line);
}

// The new file is the old one with one of the shapes of an added key put in somewhere:
// the key's line, perhaps after a header, perhaps after a line end closing the last line.
void CheckInserted(std::string_view before, std::string_view after, std::string_view section,
                   std::string_view key, std::string_view value) {
  if (after.size() <= before.size()) Fail("an added key added nothing", key);
  const std::size_t k = after.size() - before.size();
  std::size_t p = 0;
  while (p < before.size() && before[p] == after[p]) ++p;
  std::size_t s = 0;
  while (s < before.size() && before[before.size() - 1 - s] == after[after.size() - 1 - s]) ++s;
  if (p + s < before.size()) Fail("an added key changed old bytes", key);
  for (std::string_view eol : {"\r\n", "\n", "\r"}) {
    const std::string line = std::string(key) + "=" + std::string(value) + std::string(eol);
    const std::string header = "[" + std::string(section) + "]" + std::string(eol);
    for (const std::string& shape : {line, std::string(eol) + line, header + line, std::string(eol) + header + line}) {
      if (shape.size() != k) continue;
      // Any insertion point between the two common stretches gives the same file.
      for (std::size_t q = before.size() - s; q <= p; ++q)
        if (after.compare(q, k, shape) == 0) return;
    }
  }
  Fail("the added text is not a key line", after.substr(p, k));
}

void CheckWrite(const qv::ProfileFile& file, std::string_view section, std::string_view key,
                std::string_view value) {
  const std::string path = g_dir + std::string(FileName);
  const std::string before = GetFile(path);
  const bool existed = KeyExists(file, section, key);
  if (!file.writeString(section, key, value)) Fail("a write to a plain file failed", key);
  CheckOnlyFile();
  const std::string after = GetFile(path);
  if (existed) {
    if (!Has(value, "\r\n")) CheckReplaced(before, after, key, value);
  } else {
    CheckInserted(before, after, section, key, value);
  }
  if (PlainSection(section) && PlainKey(key) && PlainValue(value)) {
    const std::string back = file.readString(section, key, "\x01", Whole);
    if (back != value) Fail("the value read back differs from the one written", back);
  }
  CheckReads(file, section, key);
}

// A line of the input, at most `limit` bytes, without its line end.
std::string_view LineAt(std::string_view text, std::size_t& pos, std::size_t limit) {
  const std::size_t begin = std::min(pos, text.size());
  std::size_t end = begin;
  while (end < text.size() && !IsLineEnd(text[end])) ++end;
  pos = end;
  while (pos < text.size() && IsLineEnd(text[pos])) ++pos;
  return text.substr(begin, std::min(end - begin, limit));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = std::getenv("QV_FUZZ_TMP");
  if (!base) base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";  // no disk wait on fsync
  std::string tmpl = std::string(base) + "/qvfuzz-profile-XXXXXX";
  if (!mkdtemp(tmpl.data())) Fail("cannot make the private folder", tmpl);
  g_dir = tmpl + "/";
  std::atexit(RemoveDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  PutFile(g_dir + std::string(FileName), input);
  const qv::ProfileFile file(g_dir + std::string(FileName));

  // A section and a key from the input's first two lines, spelt as the file has them.
  std::size_t pos = 0;
  std::string_view section = LineAt(input, pos, 24);
  if (section.size() >= 2 && section.front() == '[' && section.find(']') != std::string_view::npos)
    section = section.substr(1, section.find(']') - 1);
  std::string_view key = LineAt(input, pos, 24);
  key = key.substr(0, key.find('='));
  const std::string_view third = LineAt(input, pos, 24);

  // Every read costs a whole file read, so only the derived pair gets the full checks.
  static constexpr std::array<std::string_view, 4> Keys{"SWP", "KT", "TC", "ST"};
  for (std::string_view sec : {std::string_view("INIDATA"), section})
    for (std::string_view k : Keys) (void)file.readString(sec, k, "", Whole), (void)file.readInt(sec, k, 1);
  CheckReads(file, section, key);

  const std::array<std::string_view, 14> values{
      "on", "of", "0", "2147483647", "-2147483648", "99999999999", "a b",
      "x=y", "[z]", "'q'", "\"q", " pad ", "", third};
  const std::string_view value = values[size % values.size()];
  CheckWrite(file, "INIDATA", Keys[size / values.size() % Keys.size()], value);
  CheckWrite(file, section, key, values[(size + 1) % values.size()]);
  return 0;
}
