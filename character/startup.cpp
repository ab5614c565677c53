#include "character/startup.h"

#include <limits>
#include <string_view>

#include "common/numeric.h"
#include "common/settings.h"

namespace qv {

bool StartupSettings(const std::string& appDir, std::int32_t tickCount) {
  const SettingsFile settings(appDir);
  // A buffer of three keeps two characters, all that counts; a missing key gives "ER".
  const std::string swp = settings.readString(KeySWP, "ERR", 3);
  settings.writeInt(KeyKT, NextLaunchCount(settings.readInt(KeyKT, 1)));
  settings.writeInt(KeyTC, tickCount);
  return SwpMeansOn(swp);
}

bool SwpMeansOn(const std::string& swpValue) { return std::string_view(swpValue).substr(0, 2) == "on"; }

std::int32_t NextLaunchCount(std::int32_t kt) {
  return kt == std::numeric_limits<std::int32_t>::max() ? kt : kt + 1;
}

std::int16_t RollWalkStyle(RandomSource& rng) { return floorToInt16(6.0 * rng.next() + 1.0); }

}  // namespace qv
