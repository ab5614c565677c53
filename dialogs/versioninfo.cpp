#include "dialogs/versioninfo.h"

#include <cstdio>

#include "buildinfo.h"
#include "common/numeric.h"

namespace qv {

std::string VersionLabelText() {
  return "Ver " + std::to_string(build::VersionMajor) + "." + std::to_string(build::VersionMinor) +
         "." + std::to_string(build::VersionRevision);
}

std::string FileVersionText() {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%02d.%04d", build::VersionMajor, build::VersionMinor,
                build::VersionRevision);
  return text;
}

int CenteredButtonLeft(double clientWidth, double buttonWidth) {
  // C++ integer division truncates toward zero, as the layout wants.
  return roundToInt32(clientWidth - buttonWidth) / 2;
}

}  // namespace qv
