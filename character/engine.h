#pragma once
// The wandering engine: one step of the current action per 400 ms tick. It keeps only
// the action's own state; the window's position, the frame and screen sizes and the
// pointer are read from the World on every use, so a drag or a screen change is seen
// at once.
#include <cstdint>

#include "character/frameset.h"
#include "common/random.h"

namespace qv {

struct PointPx {
  std::int32_t x = 0, y = 0;
};

// What the engine reads of the window and the screen. Positions and sizes in twips.
class World {
 public:
  virtual ~World() = default;
  virtual float left() const = 0;
  virtual float top() const = 0;
  virtual float frameWidth() const = 0;
  virtual float frameHeight() const = 0;
  virtual float screenWidth() const = 0;
  virtual float screenHeight() const = 0;
  virtual PointPx cursorPos() = 0;  // pixels
};

struct TickResult {
  std::int32_t newTop = 0, newLeft = 0;  // twips, already kept on the screen
  std::int16_t frameNo = StandingFrame;
  bool showBalloon = false;
};

enum Action : std::int16_t {
  ActSpeak = 1, ActAnim2 = 2, ActAnim3 = 3, ActAnim4 = 4, ActAnim5 = 5, ActAnim6 = 6,
  ActWalkFirst = 7, ActWalkLast = 31,
};

// How a walk is aimed: Chase toward the pointer's side, Approach toward the pointer but not
// on an axis where it is within a frame, Wander anywhere.
enum class WalkStyleKind : std::int16_t { Chase = 1, Approach = 2, Wander = 3 };
WalkStyleKind KindOfWalkStyle(std::int16_t walkStyle);  // 1 Chase, 2-3 Approach, 4-6 Wander

class Engine {
 public:
  Engine(float twipsX, float twipsY, std::int16_t walkStyle)
      : twipsX_(twipsX), twipsY_(twipsY), walkStyle_(walkStyle) {}

  // One 400 ms step. The caller moves the window to (newLeft, newTop) in one move, shows
  // frameNo, and opens the balloon when showBalloon is set.
  TickResult tick(World& world, RandomSource& rng);

  std::int16_t ticksLeft() const { return ticksLeft_; }
  std::int16_t actionNo() const { return actionNo_; }
  std::int16_t stepX() const { return stepX_; }
  std::int16_t stepY() const { return stepY_; }
  std::int16_t walkStyle() const { return walkStyle_; }

 private:
  void roll(World& world, RandomSource& rng);
  void rollWalk(World& world, RandomSource& rng);
  bool nearSpeakEdge(const World& world) const;

  float twipsX_, twipsY_;
  std::int16_t walkStyle_;
  std::int16_t stepX_ = 0, stepY_ = 0;
  std::int16_t actionNo_ = 0;
  std::int16_t ticksLeft_ = 0;  // 0 at creation, so the first tick rolls
};

// The frame a tick shows, from the action, the steps and TicksLeft after the count-down
// and the clamps (0 to 46).
std::int16_t ChooseFrame(std::int16_t actionNo, std::int16_t stepX, std::int16_t stepY,
                         std::int16_t ticksLeft);

}  // namespace qv
