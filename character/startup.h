#pragma once
// The start-up's work that needs no window: the settings traffic and the rolls.
#include <cstdint>
#include <string>

#include "common/random.h"

namespace qv {

// Reads SWP (default "ERR"), raises KT (default 1) by one and records the start's tick
// count in TC. True when the first two characters of SWP are exactly "on".
bool StartupSettings(const std::string& appDir, std::int32_t tickCount);

// The first two characters of an SWP value count: exactly "on" means on.
bool SwpMeansOn(const std::string& swpValue);

// KT + 1, staying at the largest value instead of wrapping.
std::int32_t NextLaunchCount(std::int32_t kt);

// floor(6 r + 1): 1 Chase, 2-3 Approach, 4-6 Wander.
std::int16_t RollWalkStyle(RandomSource& rng);

}  // namespace qv
