#pragma once
// The program's version as the version dialog shows it, and the dialog's one computed place.
#include <string>

namespace qv {

// "Ver 1.1.460": the numbers as they are, without leading zeros.
std::string VersionLabelText(int major, int minor, int revision);
std::string VersionLabelText();  // this build's version

// (client width - button width) rounded half to even, then halved toward zero.
int CenteredButtonLeft(double clientWidth, double buttonWidth);

}  // namespace qv
