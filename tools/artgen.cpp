// Writes every committed picture of assets/ from its drawing: artgen <repository root>.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/balloonart.h"
#include "tools/pixelart.h"

static bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // The flush pushes buffered bytes out before the state is tested, so a late write error counts
  // too; after a failed open the stream stays failed and this gives false as well.
  return static_cast<bool>(out.flush());
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: artgen <repository root>\n");
    return 2;
  }
  const std::string root = std::string(argv[1]) + "/";
  // All character pictures are built in memory before the first write, so an unreadable map leaves
  // the files on disk untouched.
  auto files = qv::art::DrawCharacterFiles(root + "tools/art");
  if (files.empty()) {
    std::fprintf(stderr, "artgen: cannot read the maps in %stools/art\n", root.c_str());
    return 1;
  }
  files["assets/balloon_big.bmp"] = qv::EncodeBmp24(qv::art::DrawBalloon(true));
  files["assets/balloon_small.bmp"] = qv::EncodeBmp24(qv::art::DrawBalloon(false));
  for (const auto& [name, bytes] : files) {
    // A failure stops the run with the files before it already replaced.
    if (!writeFile(root + name, bytes)) {
      std::fprintf(stderr, "artgen: cannot write %s%s\n", root.c_str(), name.c_str());
      return 1;
    }
  }
  std::printf("artgen: wrote %zu files\n", files.size());
  return 0;
}
