#pragma once
// A profile (INI) file read and written the way the Windows profile functions do it:
// section and key names match without regard to case, blanks around keys and values are
// ignored, a value in matching quotes is read without them, and a write touches only its
// own key's line, keeping every other byte of the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class ProfileFile {
 public:
  explicit ProfileFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // The key's value, or `def` when the file, section or key is missing; cut to
  // capacity - 1 bytes as a buffer of `capacity` would hold it (capacity 0 gives "").
  std::string readString(std::string_view section, std::string_view key, std::string_view def,
                         std::size_t capacity) const;

  // An optional sign and the leading decimal digits of the value (no digits: 0);
  // `def` when the file, section or key is missing or the value is empty.
  std::int32_t readInt(std::string_view section, std::string_view key, std::int32_t def) const;

  // Sets the key, adding the section or key (or the file) when missing. The new file is
  // written beside the old one and then put in its place, so a crash or a full disk never
  // leaves a truncated file. Where the folder allows no such file (a shared install whose
  // folder the user cannot write) but the file itself may be written, the new text goes
  // over the old one, room for it taken first. False when nothing could be written; the
  // old file is then untouched, but for an I/O error in the middle of an in-place write.
  bool writeString(std::string_view section, std::string_view key, std::string_view value) const;

 private:
  std::string path_;
};

}  // namespace qv
