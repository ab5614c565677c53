#pragma once
// The program's one random generator: each draw is a uniform number in [0, 1).
#include <cstdint>
#include <random>

namespace qv {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double next() = 0;
};

class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed) : gen_(seed) {}
  double next() override;

 private:
  std::mt19937_64 gen_;
};

// A seed taken from the clock, as the start-up does.
std::uint64_t ClockSeed();

}  // namespace qv
