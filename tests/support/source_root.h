#pragma once
// The source tree, for tests and benchmarks that read committed files.
#include <cstdlib>
#include <filesystem>

namespace qv::test {

// ctest sets QV_SOURCE_DIR; a program started by hand finds the tree from this file's place.
inline std::filesystem::path SourceRoot() {
  if (const char* dir = std::getenv("QV_SOURCE_DIR")) return dir;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

}  // namespace qv::test
