#include "tools/balloonart.h"

namespace qv::art {
Image24 DrawBalloon(bool) { return {}; }
}  // namespace qv::art
