#include "dialogs/versioninfo.h"

#include "buildinfo.h"
#include "common/numeric.h"

namespace qv {

std::string VersionLabelText(int major, int minor, int revision) {
  return "Ver " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}

std::string VersionLabelText() {
  return VersionLabelText(build::VersionMajor, build::VersionMinor, build::VersionRevision);
}

int CenteredButtonLeft(double clientWidth, double buttonWidth) {
  // C++ integer division truncates toward zero, as the layout wants.
  return roundToInt32(clientWidth - buttonWidth) / 2;
}

}  // namespace qv
