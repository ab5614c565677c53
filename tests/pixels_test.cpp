// Twips become whole screen pixels by rounding: halves to even, the same distance either
// way, and no drift of a wandering character at any screen density.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "character/engine.h"
#include "character/frameset.h"
#include "common/numeric.h"
#include "support/named_rows.h"

namespace qv {
namespace {

using test::PrintTo;

struct PxCase {
  const char* name;
  double twips;
  float factor;
  std::int32_t px;
};

class TwipsToPxRule : public ::testing::TestWithParam<PxCase> {};

TEST_P(TwipsToPxRule, GivesTheNearestPixelHalvesToEven) {
  const PxCase& c = GetParam();
  EXPECT_EQ(TwipsToPx(c.twips, c.factor), c.px) << c.twips << " twips at " << c.factor;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwipsToPxRule,
    ::testing::Values(PxCase{"WholePixel", 600, 15, 40}, PxCase{"JustBelowHalf", 607, 15, 40},
                      PxCase{"JustAboveHalf", 608, 15, 41}, PxCase{"HalfToEvenDown", 7.5, 15, 0},
                      PxCase{"HalfToEvenUp", 22.5, 15, 2}, PxCase{"NegativeHalfToEven", -7.5, 15, 0},
                      PxCase{"NegativeHalfToEvenDown", -22.5, 15, -2}, PxCase{"NegativeNearest", -68, 15, -5},
                      PxCase{"ChaseStepRight", 68, 15, 5}, PxCase{"At192DpiJustOver", 758, 7.5F, 101},
                      PxCase{"At192DpiJustUnder", 742, 7.5F, 99}, PxCase{"At110DpiStep", 1322, 1440.0F / 110, 101},
                      PxCase{"NegativeScreenPlace", -652.5, 7.5F, -87}, PxCase{"Zero", 0, 15, 0}),
    test::RowName);

struct Density {
  const char* name;
  int dpi;
};

class TwipsAtDensity : public ::testing::TestWithParam<Density> {
 protected:
  float factor() const { return static_cast<float>(1440.0 / GetParam().dpi); }
};

// What the engine does with a step of n pixels from pixel p, and what the window then shows.
std::int32_t StepFrom(std::int32_t p, int n, float f) {
  const float left = single(p * double{f});
  const std::int16_t step = roundToInt16(n * double{f});
  return TwipsToPx(roundToInt32(double{left} + step), f);
}

TEST_P(TwipsAtDensity, AStepMovesAsFarEitherWay) {
  const float f = factor();
  for (std::int32_t p : {0, 1, 7, 100, 333, 1919, 2559, 3839})
    for (int n = 1; n <= 6; ++n) {
      const std::int32_t right = StepFrom(p, n, f) - p, left = p - StepFrom(p, -n, f);
      EXPECT_EQ(right, left) << "step " << n << " px from " << p;
      EXPECT_EQ(right, n) << "step " << n << " px from " << p;
    }
}

TEST_P(TwipsAtDensity, AWindowPlacedFromThePointerIsAtThePointer) {
  const float f = factor();
  for (std::int32_t p : {0, 1, 40, 60, 1023, 3839}) EXPECT_EQ(TwipsToPx(single(p * double{f}), f), p);
}

// The window as the engine sees it: whole pixels, read back through twips on every tick.
class PixelWorld final : public World {
 public:
  PixelWorld(float f, int w, int h) : f_(f), w_(w), h_(h), x(w / 2), y(h / 2) {}
  float left() const override { return single(x * double{f_}); }
  float top() const override { return single(y * double{f_}); }
  float frameWidth() const override { return single(FrameSize * double{f_}); }
  float frameHeight() const override { return single(FrameSize * double{f_}); }
  float screenWidth() const override { return single(w_ * double{f_}); }
  float screenHeight() const override { return single(h_ * double{f_}); }
  PointPx cursorPos() override { return {w_ / 2, h_ / 2}; }
  void place(const TickResult& r) {
    x = TwipsToPx(r.newLeft, f_);
    y = TwipsToPx(r.newTop, f_);
  }

 private:
  float f_;
  int w_, h_;

 public:
  std::int32_t x, y;
};

TEST_P(TwipsAtDensity, AWanderingCharacterDoesNotDriftIntoACorner) {
  constexpr int W = 1280, H = 1024, Ticks = 200000;
  PixelWorld world(factor(), W, H);
  SeededRandom rng(7);
  Engine engine(factor(), factor(), /*Wander*/ 4);
  double sumX = 0, sumY = 0;
  for (int i = 0; i < Ticks; ++i) {
    world.place(engine.tick(world, rng));
    sumX += world.x;
    sumY += world.y;
  }
  // An unbiased walk between the edges spends its time all over the screen; floor's bias
  // kept the mean within about 65 pixels of the top-left corner.
  EXPECT_NEAR(sumX / Ticks, (W - FrameSize) / 2.0, W / 4.0);
  EXPECT_NEAR(sumY / Ticks, (H - FrameSize) / 2.0, H / 4.0);
}

INSTANTIATE_TEST_SUITE_P(Dpi, TwipsAtDensity,
                         ::testing::Values(Density{"Dpi96", 96}, Density{"Dpi110", 110}, Density{"Dpi120", 120},
                                           Density{"Dpi144", 144}, Density{"Dpi168", 168}, Density{"Dpi192", 192}),
                         test::RowName);

}  // namespace
}  // namespace qv
