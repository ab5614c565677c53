#pragma once
// The program's version as the version dialog shows it, and the dialog's one computed place.
#include <string>

namespace qv {

std::string VersionLabelText();  // "Ver 1.1.460"

// (client width - button width) rounded half to even, then halved toward zero.
int CenteredButtonLeft(double clientWidth, double buttonWidth);

}  // namespace qv
