/*
 * Moves a character window by one step per tick. When no ticks are left, tick() rolls a new
 * action: speaking, an animation on the spot, or a walk whose steps stay fixed until it ends. It
 * then counts down, adds the steps to the window's current place, holds the result on the screen
 * and picks the frame. The count is both the action's clock and its animation index, so touching
 * an edge, which zeroes it, also brings a new roll on the next tick.
 */
#include "character/engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "character/frameset.h"
#include "common/numeric.h"

namespace qv {
namespace {

// First walking frame by the signs of the steps, [StepX sign + 1][StepY sign + 1];
// -1 stands (StandingFrame, no phase).
constexpr std::array<std::array<std::int8_t, 3>, 3> WalkBase{{
    //  up  level down
    {{8, 16, 0}},    // left
    {{24, -1, 28}},  // no horizontal step
    {{12, 20, 4}},   // right
}};

// Animation frames, indexed by TicksLeft after the count-down.
constexpr std::array<std::int8_t, 18> Anim2{
    33, 33, 34, 34, 35, 35, 34, 34, 35, 35, 34, 34, 35, 35, 34, 34, 33, 33};
constexpr std::array<std::int8_t, 22> Anim3{
    36, 38, 42, 41, 40, 39, 38, 38, 37, 37, 38, 38, 42, 41, 40, 39, 38, 38, 37, 37, 36, 36};
constexpr std::array<std::int8_t, 34> Anim4{
    45, 45, 46, 46, 47, 47, 50, 50, 51, 51, 50, 50, 49, 49, 48, 48, 51,
    51, 50, 50, 49, 49, 48, 48, 47, 47, 46, 46, 45, 45, 44, 44, 43, 43};
// The tables play from back to front as the count falls: the first of these 14 ticks leaves 13 and
// shows 52, the last leaves 0 and shows 61.
constexpr std::array<std::int8_t, 14> Anim5{61, 62, 61, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52};
constexpr std::array<std::int8_t, 9> Anim6{63, 66, 67, 66, 63, 64, 65, 64, 63};

// By ActionNo 2 to 6; an animation lasts as many ticks as its table has frames.
constexpr std::array<std::span<const std::int8_t>, 5> AnimFrames{Anim2, Anim3, Anim4, Anim5, Anim6};

// TicksLeft set by the roll of ActionNo 1 to 6.
constexpr std::array<std::int16_t, ActAnim6 + 1> ActionTicks{
    0, 2, Anim2.size(), Anim3.size(), Anim4.size(), Anim5.size(), Anim6.size()};

// Pixels a speaking window keeps from the top edge and from each side edge of the screen.
constexpr double SpeakRoomAbove = 159, SpeakRoomBeside = 160;

constexpr int sign(int v) { return (v > 0) - (v < 0); }

std::int16_t negated(std::int16_t v) { return static_cast<std::int16_t>(-v); }

}  // namespace

// Values outside 1 to 6 still get a kind: 0 and below chase, 7 and above wander.
WalkStyleKind KindOfWalkStyle(std::int16_t walkStyle) {
  if (walkStyle <= 1) return WalkStyleKind::Chase;
  return walkStyle <= 3 ? WalkStyleKind::Approach : WalkStyleKind::Wander;
}

std::int16_t ChooseFrame(std::int16_t actionNo, std::int16_t stepX, std::int16_t stepY,
                         std::int16_t ticksLeft) {
  const int t = std::max<int>(ticksLeft, 0);
  if (actionNo == ActSpeak) return StandingFrame;
  if (actionNo >= ActAnim2 && actionNo <= ActAnim6) {
    const auto frames = AnimFrames[actionNo - ActAnim2];
    return frames[std::min<std::size_t>(t, frames.size() - 1)];
  }
  const int base = WalkBase[sign(stepX) + 1][sign(stepY) + 1];
  // Walks cycle through four frames, downwards with the count: going right on the level with 7
  // ticks left shows 20 + 7 % 4 = 23.
  return static_cast<std::int16_t>(base < 0 ? StandingFrame : base + t % 4);
}

// A balloon needs room above and beside the window: near those edges no speaking.
bool Engine::nearSpeakEdge(const World& world) const {
  // At 15 twips per pixel on a screen 28800 wide, this bars a top below 2385 and a left below 2400
  // or above 26400.
  return world.top() < single(SpeakRoomAbove * twipsY_) ||
         world.left() < single(SpeakRoomBeside * twipsX_) ||
         world.left() > single(double{world.screenWidth()} - SpeakRoomBeside * twipsX_);
}

void Engine::roll(World& world, RandomSource& rng) {
  do {
    // Rounding gives the two end values half a share: speaking (1) comes up about once in 60
    // rolls, each of 2 to 30 about once in 30. Near an edge a speaking roll is drawn again.
    actionNo_ = roundToInt16(rng.next() * 30 + 1);
  } while (actionNo_ == ActSpeak && nearSpeakEdge(world));

  if (actionNo_ <= ActAnim6) {
    ticksLeft_ = ActionTicks[actionNo_];
    // Clears the last walk's steps, which tick() would otherwise go on adding during speech or an
    // animation.
    stepX_ = stepY_ = 0;
  } else {
    rollWalk(world, rng);
  }
}

void Engine::rollWalk(World& world, RandomSource& rng) {
  const double tx = twipsX_, ty = twipsY_;
  switch (KindOfWalkStyle(walkStyle_)) {
    case WalkStyleKind::Chase: {
      ticksLeft_ = roundToInt16((rng.next() * 10 + 3) * 2);
      // Three to six pixels a tick, drawn apart for each axis: a draw of 0.5 at 15 twips gives 4.5
      // * 15 = 67.5, rounded to 68.
      stepX_ = roundToInt16((rng.next() * 3 + 3) * tx);
      stepY_ = roundToInt16((rng.next() * 3 + 3) * ty);
      const PointPx cursor = world.cursorPos();
      // The pointer is looked at only here, so the walk keeps its direction even if the pointer
      // crosses to the other side.
      if (single(cursor.x * tx) < world.left()) stepX_ = negated(stepX_);
      if (single(cursor.y * ty) < world.top()) stepY_ = negated(stepY_);
      break;
    }
    case WalkStyleKind::Approach: {
      ticksLeft_ = roundToInt16((rng.next() * 10 + 10) * 2);
      // One draw serves both axes, so they move by the same number of pixels, 1 to 4.
      const std::int32_t n = roundToInt32(rng.next() * 3 + 1);
      stepX_ = roundToInt16(n * tx);
      stepY_ = roundToInt16(n * ty);
      const PointPx cursor = world.cursorPos();
      // Measured from the window's left edge to either side; closer than one frame width, the walk
      // stops on this axis.
      if (single(std::fabs(cursor.x * tx - world.left())) < world.frameWidth())
        stepX_ = 0;
      else if (single(cursor.x * tx) < world.left())
        stepX_ = negated(stepX_);
      if (single(std::fabs(cursor.y * ty - world.top())) < world.frameHeight())
        stepY_ = 0;
      else if (single(cursor.y * ty) < world.top())
        stepY_ = negated(stepY_);
      break;
    }
    case WalkStyleKind::Wander:
      ticksLeft_ = roundToInt16((rng.next() * 20 + 3) * 2);
      // The floor makes -1, 0 and 1 equally likely: a draw of 0.5 gives floor(0.5) = 0, so this
      // axis rests.
      stepX_ = roundToInt16(floorToInt16(rng.next() * 3 - 1) * tx);
      stepY_ = roundToInt16(floorToInt16(rng.next() * 3 - 1) * ty);
      break;
  }
  // A walk that goes nowhere ends after one tick instead of standing still for its full count.
  if (stepX_ == 0 && stepY_ == 0) ticksLeft_ = 1;
}

TickResult Engine::tick(World& world, RandomSource& rng) {
  if (ticksLeft_ < 1) roll(world, rng);
  --ticksLeft_;

  TickResult r;
  r.newLeft = roundToInt32(double{world.left()} + stepX_);
  r.newTop = roundToInt32(double{world.top()} + stepY_);

  bool clamped = false;
  if (r.newLeft < 0) {
    r.newLeft = 0;
    clamped = true;
  }
  if (r.newTop < 0) {
    r.newTop = 0;
    clamped = true;
  }
  // A window flush with the edge is not clamped: 28320 + 480 = 28800 passes, one twip more is
  // pulled back and ends the action.
  if (single(double{world.frameWidth()} + r.newLeft) > world.screenWidth()) {
    r.newLeft = roundToInt32(double{world.screenWidth()} - world.frameWidth());
    clamped = true;
  }
  if (single(double{world.frameHeight()} + r.newTop) > world.screenHeight()) {
    r.newTop = roundToInt32(double{world.screenHeight()} - world.frameHeight());
    clamped = true;
  }
  if (clamped) ticksLeft_ = 0;

  r.frameNo = ChooseFrame(actionNo_, stepX_, stepY_, ticksLeft_);
  // Speaking normally takes two ticks: the first leaves 1 and just stands, the second leaves 0 and
  // opens the balloon. A clamp on the first opens it at once.
  r.showBalloon = ticksLeft_ == 0 && actionNo_ == ActSpeak;
  return r;
}

}  // namespace qv
