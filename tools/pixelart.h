#pragma once
// The character's pictures drawn from the text pixel maps in tools/art/.
#include <map>
#include <string>

#include "common/bmp.h"

namespace qv::art {

// Every picture of the character, keyed by its path below the repository root
// ("assets/frames/frame00.bmp", "assets/icon32.bmp", ...), drawn from the maps in
// `artDir` (tools/art). Empty when a map cannot be read.
std::map<std::string, std::string> DrawCharacterFiles(const std::string& artDir);

}  // namespace qv::art
