#include "common/random.h"

#include <unistd.h>

#include <ctime>

namespace qv {

// The top 53 bits scaled by 2^-53: every value is exact and the largest is 1 - 2^-53.
double SeededRandom::next() { return static_cast<double>(gen_() >> 11) * 0x1p-53; }

std::uint64_t ClockSeed() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::uint64_t z = static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
  z ^= static_cast<std::uint64_t>(getpid()) << 40;
  // splitmix64's finaliser, so that close starts give unrelated seeds.
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

}  // namespace qv
