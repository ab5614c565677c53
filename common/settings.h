#pragma once
// The settings file qv01.ini: section INIDATA and its four keys.
#include <cstdint>
#include <string>

#include "common/profile.h"

namespace qv {

inline constexpr const char* SettingsSection = "INIDATA";
inline constexpr const char* KeySWP = "SWP";  // always on top: "on" or "of"
inline constexpr const char* KeyKT = "KT";    // launch count
inline constexpr const char* KeyTC = "TC";    // tick count at the latest start
inline constexpr const char* KeyST = "ST";    // speech lines that count

class SettingsFile {
 public:
  // `appDir` as AppDirFrom() gives it; the path is appDir + "qv01.ini".
  explicit SettingsFile(const std::string& appDir);
  const std::string& path() const { return file_.path(); }

  std::int32_t readInt(const char* key, std::int32_t def) const;
  std::string readString(const char* key, const char* def, std::size_t capacity) const;
  bool writeString(const char* key, const std::string& value) const;
  bool writeInt(const char* key, std::int32_t value) const;

 private:
  ProfileFile file_;
};

}  // namespace qv
