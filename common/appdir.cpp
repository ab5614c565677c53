#include "common/appdir.h"

#include <unistd.h>

namespace qv {

std::string AppDirFrom(std::string_view folder) {
  std::string dir(folder);
  if (dir.empty() || dir.back() != PathSep) dir += PathSep;
  return dir;
}

std::string AppDir() {
  std::string exe(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  // Without /proc the program can only fall back on the folder it was started in.
  if (n <= 0 || static_cast<std::size_t>(n) >= exe.size()) return AppDirFrom(".");
  exe.resize(static_cast<std::size_t>(n));
  return AppDirFrom(std::string_view(exe).substr(0, exe.rfind(PathSep)));
}

}  // namespace qv
