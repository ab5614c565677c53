#pragma once
// The two balloon pictures, drawn from their geometry.
#include "common/bmp.h"

namespace qv::art {

Image24 DrawBalloon(bool big);

}  // namespace qv::art
