#include "tools/pixelart.h"

namespace qv::art {
std::map<std::string, std::string> DrawCharacterFiles(const std::string&) { return {}; }
}  // namespace qv::art
