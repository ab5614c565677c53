#include <benchmark/benchmark.h>

#include <cstdint>

#include "character/engine.h"

namespace {

// A window on a 1920 x 1080 screen at 15 twips per pixel that goes where each tick puts it.
class BenchWorld final : public qv::World {
 public:
  float left() const override { return l_; }
  float top() const override { return t_; }
  float frameWidth() const override { return 480; }
  float frameHeight() const override { return 480; }
  float screenWidth() const override { return 28800; }
  float screenHeight() const override { return 16200; }
  qv::PointPx cursorPos() override { return {960, 540}; }
  void place(const qv::TickResult& r) {
    t_ = static_cast<float>(r.newTop);
    l_ = static_cast<float>(r.newLeft);
  }

 private:
  float l_ = 12000, t_ = 7500;
};

// splitmix64: cheap enough not to hide the engine's own cost.
class CheapRandom final : public qv::RandomSource {
 public:
  double next() override {
    std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t s_ = 42;
};

// One tick, for each walk style (1 Chase, 2 Approach, 4 Wander).
void BM_EngineTick(benchmark::State& state) {
  BenchWorld world;
  CheapRandom rng;
  qv::Engine engine(15, 15, static_cast<std::int16_t>(state.range(0)));
  for (auto _ : state) {
    const qv::TickResult r = engine.tick(world, rng);
    world.place(r);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_EngineTick)->Arg(1)->Arg(2)->Arg(4);

}  // namespace
