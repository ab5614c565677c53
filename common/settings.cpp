/*
 * Ties a profile file to one fixed section, so callers name only the key. Nothing is cached: each
 * read or write goes through to the file.
 */
#include "common/settings.h"

#include "common/appdir.h"

namespace qv {

// No separator is added, so appDir must already end in its slash.
SettingsFile::SettingsFile(const std::string& appDir) : file_(appDir + SettingsFileName) {}

std::int32_t SettingsFile::readInt(const char* key, std::int32_t def) const {
  return file_.readInt(SettingsSection, key, def);
}

std::string SettingsFile::readString(const char* key, const char* def, std::size_t capacity) const {
  return file_.readString(SettingsSection, key, def, capacity);
}

bool SettingsFile::writeString(const char* key, const std::string& value) const {
  return file_.writeString(SettingsSection, key, value);
}

bool SettingsFile::writeInt(const char* key, std::int32_t value) const {
  return writeString(key, std::to_string(value));
}

}  // namespace qv
