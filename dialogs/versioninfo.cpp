#include "dialogs/versioninfo.h"

#include "buildinfo.h"
#include "common/numeric.h"

namespace qv {

std::string VersionLabelText() {
  return "Ver " + std::to_string(build::VersionMajor) + "." + std::to_string(build::VersionMinor) +
         "." + std::to_string(build::VersionRevision);
}

int CenteredButtonLeft(double clientWidth, double buttonWidth) {
  // C++ integer division truncates toward zero, as the layout wants.
  return roundToInt32(clientWidth - buttonWidth) / 2;
}

}  // namespace qv
