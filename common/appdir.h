#pragma once
// The program's folder: both files of the program lie in it, and every path is built
// from it at the moment of use.
#include <string>
#include <string_view>

namespace qv {

inline constexpr char PathSep = '/';

// The folder followed by one separator, unless it already ends in one (the root folder).
std::string AppDirFrom(std::string_view folder);

// AppDirFrom() of the folder that holds the running program file.
std::string AppDir();

inline constexpr const char* SettingsFileName = "qv01.ini";
inline constexpr const char* SpeechFileName = "qv_s01.txt";

}  // namespace qv
