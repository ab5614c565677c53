/*
 * Drives the character engine tick by tick without a window, a clock or real chance. `FakeWorld`
 * supplies the position, sizes and pointer, `ScriptedRandom` hands out the draws a case lists, and
 * `runTicks` puts each result back into the world as the window would. Many cases also require
 * that the script is used up, which pins how many draws a roll takes and in which order. The tests
 * go from animations and walks through the roll, the screen edges and single-precision comparisons
 * to long seeded runs that check weights and bounds.
 */
#include "character/engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "character/frameset.h"
#include "support/named_rows.h"
#include "support/scripted_random.h"

namespace qv {
namespace {

using test::PrintTo;
using test::ScriptedRandom;

constexpr float Tw = 15;            // twips per pixel on an ordinary screen
constexpr float FrameTw = FrameSize * Tw;  // 480
constexpr float ScreenW = 1920 * Tw, ScreenH = 1080 * Tw;
// 12000 and 7500 twips: far enough from the edges for speaking, and for the short runs below to
// end without a clamp.
constexpr float MidLeft = 800 * Tw, MidTop = 500 * Tw;

// Walk style numbers as the start rolls them, one of each kind.
constexpr std::int16_t ChaseStyle = 1, ApproachStyle = 2, WanderStyle = 4;

// The largest double below 1, standing for the top end of a draw from [0, 1).
const double JustBelow1 = std::nextafter(1.0, 0.0);

// A draw that rolls ActionNo k away from any rounding boundary.
double rAction(int k) { return (k - 1) / 30.0; }
// 15 / 30 = 0.5, which rolls 16, a walking number.
const double rWalk = rAction(16);

class FakeWorld : public World {
 public:
  float l = MidLeft, t = MidTop, fw = FrameTw, fh = FrameTw, sw = ScreenW, sh = ScreenH;
  PointPx cursor{1900, 1070};  // far right of and below the middle
  // Counts the reads, so tests can tell that the pointer is looked at when a walk is rolled and
  // not on later ticks.
  int cursorReads = 0;

  float left() const override { return l; }
  float top() const override { return t; }
  float frameWidth() const override { return fw; }
  float frameHeight() const override { return fh; }
  float screenWidth() const override { return sw; }
  float screenHeight() const override { return sh; }
  PointPx cursorPos() override {
    ++cursorReads;
    return cursor;
  }
  // What the window layer does with a tick's result.
  void place(const TickResult& r) {
    t = static_cast<float>(r.newTop);
    l = static_cast<float>(r.newLeft);
  }
};

// Moves the world after each tick. The engine takes its start from the world, so without this step
// a walk would begin again at the same place on each tick.
std::vector<TickResult> runTicks(Engine& e, FakeWorld& w, RandomSource& rng, int n) {
  std::vector<TickResult> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(e.tick(w, rng));
    w.place(out.back());
  }
  return out;
}

std::vector<int> framesOf(const std::vector<TickResult>& ticks) {
  std::vector<int> f;
  for (const auto& t : ticks) f.push_back(t.frameNo);
  return f;
}

// The next tick must roll: it takes exactly one fresh draw (an animation's).
void expectNextTickRolls(Engine& e, FakeWorld& w, ScriptedRandom& rng) {
  EXPECT_EQ(e.ticksLeft(), 0);
  // Pushed after the count is seen to be 0. An engine that did not roll would leave this draw in
  // the script, and a draw left over from the caller would be taken first, so the script must be
  // empty on entry.
  rng.push(rAction(ActAnim2));
  e.tick(w, rng);
  EXPECT_EQ(rng.left(), 0u);
  EXPECT_EQ(e.actionNo(), ActAnim2);
}

// --- action frames in time order, from the rolling tick on

struct AnimCase {
  std::string name;
  std::int16_t actionNo;
  // One entry per tick; the length also sets how many ticks the test runs.
  std::vector<int> frames;
};

class EngineAnimation : public testing::TestWithParam<AnimCase> {};

TEST_P(EngineAnimation, ShowsItsFramesInTimeOrderThenRollsAgain) {
  const auto& c = GetParam();
  Engine e(Tw, Tw, ChaseStyle);
  FakeWorld w;
  // One draw has to last for the whole animation: its length and frames are fixed by the action
  // number.
  ScriptedRandom rng{rAction(c.actionNo)};
  const auto ticks = runTicks(e, w, rng, static_cast<int>(c.frames.size()));
  EXPECT_EQ(framesOf(ticks), c.frames);
  for (const auto& t : ticks) {
    EXPECT_EQ(t.newLeft, MidLeft);
    EXPECT_EQ(t.newTop, MidTop);
    EXPECT_FALSE(t.showBalloon);
  }
  EXPECT_EQ(w.cursorReads, 0);
  expectNextTickRolls(e, w, rng);
}

// The lengths matter as much as the frames. `Anim2` has 18 entries, which is why the clamp tests
// below expect 17 ticks left after its first tick.
INSTANTIATE_TEST_SUITE_P(
    Actions, EngineAnimation,
    testing::Values(
        AnimCase{"Anim2", ActAnim2, {33, 33, 34, 34, 35, 35, 34, 34, 35, 35, 34, 34, 35, 35, 34, 34, 33, 33}},
        AnimCase{"Anim3", ActAnim3, {36, 36, 37, 37, 38, 38, 39, 40, 41, 42, 38,
                                     38, 37, 37, 38, 38, 39, 40, 41, 42, 38, 36}},
        AnimCase{"Anim4", ActAnim4, {43, 43, 44, 44, 45, 45, 46, 46, 47, 47, 48, 48, 49, 49, 50, 50, 51,
                                     51, 48, 48, 49, 49, 50, 50, 51, 51, 50, 50, 47, 47, 46, 46, 45, 45}},
        AnimCase{"Anim5", ActAnim5, {52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 61, 62, 61}},
        AnimCase{"Anim6", ActAnim6, {63, 64, 65, 64, 63, 66, 67, 66, 63}}),
    test::RowName);

TEST(EngineSpeak, StandsTwoTicksAndOpensTheBalloonAtTheEndOfTheSecond) {
  Engine e(Tw, Tw, ChaseStyle);
  FakeWorld w;
  // 0.0 rolls 30 * 0 + 1 = 1, the speaking action.
  ScriptedRandom rng{0.0};
  const auto ticks = runTicks(e, w, rng, 2);
  EXPECT_EQ(framesOf(ticks), (std::vector<int>{StandingFrame, StandingFrame}));
  EXPECT_FALSE(ticks[0].showBalloon);
  EXPECT_TRUE(ticks[1].showBalloon);
  expectNextTickRolls(e, w, rng);
}

TEST(EngineSpeak, BelowTheScreenBottomItIsPutBackAndSpeaksOnItsRollingTick) {
  Engine e(Tw, Tw, ChaseStyle);
  FakeWorld w;
  // One twip too low: 16200 - 480 + 1 = 15721. Putting the window back to 15720 ends the action,
  // and since the balloon opens when the count reaches 0, it opens on this tick and not on the
  // second. The clamp therefore has to come before the balloon is decided.
  w.t = ScreenH - FrameTw + 1;
  ScriptedRandom rng{0.0};
  const TickResult r = e.tick(w, rng);
  EXPECT_EQ(e.actionNo(), ActSpeak);
  EXPECT_EQ(r.newTop, ScreenH - FrameTw);
  EXPECT_EQ(r.newLeft, MidLeft);
  EXPECT_EQ(r.frameNo, StandingFrame);
  EXPECT_TRUE(r.showBalloon);
  EXPECT_EQ(e.ticksLeft(), 0);
  EXPECT_EQ(rng.left(), 0u);
}

// --- walks: frames and moves

struct WalkCase {
  std::string name;
  // In the order the engine takes them: action, number of ticks, horizontal direction, vertical
  // direction.
  std::vector<double> draws;
  std::vector<int> frames;
  int stepX, stepY;
};

class EngineWalk : public testing::TestWithParam<WalkCase> {};

// The phase is the number of ticks left, after counting down, modulo 4. Six ticks leave 5, 4, 3,
// 2, 1, 0, so the phases run 1, 0, 3, 2, 1, 0 and the frames to the right 21, 20, 23, 22, 21, 20.
// A walk thus ends on phase 0 whatever its length.
TEST_P(EngineWalk, KeepsOneDirectionAndEndsOnPhaseZero) {
  const auto& c = GetParam();
  Engine e(Tw, Tw, WanderStyle);
  FakeWorld w;
  ScriptedRandom rng(c.draws);
  const auto ticks = runTicks(e, w, rng, static_cast<int>(c.frames.size()));
  EXPECT_EQ(framesOf(ticks), c.frames);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    SCOPED_TRACE(i);
    // The rolling tick already moves the window, so tick 0 is one step away from the start.
    const int moved = static_cast<int>(i) + 1;
    EXPECT_EQ(ticks[i].newLeft, MidLeft + moved * c.stepX);
    EXPECT_EQ(ticks[i].newTop, MidTop + moved * c.stepY);
  }
  expectNextTickRolls(e, w, rng);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, EngineWalk,
    testing::Values(
        WalkCase{"SixTicksRight", {rWalk, 0.0, 0.9, 0.5}, {21, 20, 23, 22, 21, 20}, 15, 0},
        WalkCase{"SevenTicksDownLeft", {rWalk, 0.025, 0.1, 0.9}, {2, 1, 0, 3, 2, 1, 0}, -15, 15}),
    test::RowName);

TEST(EngineFrame, WalkingFrameFollowsTheSignsOfTheStepsAndThePhase) {
  struct Row {
    int stepX, stepY, phase0, phase3;
  };
  // Each direction owns four frames in a row, one per phase; both steps 0 means standing, whatever
  // the phase.
  constexpr Row rows[] = {
      {-15, 15, 0, 3},   {15, 15, 4, 7},   {-15, -15, 8, 11}, {15, -15, 12, 15}, {-15, 0, 16, 19},
      {15, 0, 20, 23},   {0, -15, 24, 27}, {0, 15, 28, 31},   {0, 0, StandingFrame, StandingFrame},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.stepX << "," << r.stepY);
    const auto sx = static_cast<std::int16_t>(r.stepX), sy = static_cast<std::int16_t>(r.stepY);
    // 44 is a multiple of 4 and so phase 0. The first and last walking numbers are used so that
    // both ends of the range are covered.
    EXPECT_EQ(ChooseFrame(ActWalkFirst, sx, sy, 44), r.phase0);
    EXPECT_EQ(ChooseFrame(ActWalkLast, sx, sy, 3), r.phase3);
    EXPECT_EQ(ChooseFrame(ActWalkLast, sx, sy, 0), r.phase0);
  }
}

// --- the roll of ActionNo: 30r + 1 rounded half to even

struct RollCase {
  std::string name;
  double r;
  double half;  // the rounding boundary near 30r + 1
  int side;     // where 30r + 1 lies in double: -1 below, 0 on, +1 above the boundary
  int actionNo;
};

class EngineRoll : public testing::TestWithParam<RollCase> {};

TEST_P(EngineRoll, RoundsHalfToEven) {
  const auto& c = GetParam();
  const double sum = c.r * 30 + 1;
  // The product is itself rounded in double, so this guard proves that the chosen draw lies on the
  // intended side of the boundary. The two comparisons subtract to -1, 0 or 1.
  ASSERT_EQ((sum > c.half) - (sum < c.half), c.side) << "bad test value " << c.r;
  Engine e(Tw, Tw, WanderStyle);
  FakeWorld w;
  ScriptedRandom rng{c.r};
  // A walk in the wander style takes three more draws: ticks, then one direction per axis.
  if (c.actionNo >= ActWalkFirst)
    for (double d : {0.5, 0.5, 0.5}) rng.push(d);
  e.tick(w, rng);
  EXPECT_EQ(e.actionNo(), c.actionNo);
  EXPECT_EQ(rng.left(), 0u);
}

// Ties go to the even number: 0.05 gives 2.5 and so 2, while 28.5 / 30 gives 29.5 and so 30. At
// the ends, 1 is reached just from [1, 1.5] and 31 just from above 30.5, half the width of the
// others; the seeded test below relies on this.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, EngineRoll,
    testing::Values(RollCase{"Zero", 0.0, 1.0, 0, 1},
                    RollCase{"JustBelowOneSixtieth", 0x1.111111111110fp-6, 1.5, -1, 1},
                    RollCase{"OneSixtiethIsOneAndAHalf", 0x1.1111111111111p-6, 1.5, 0, 2},
                    RollCase{"TwoAndAHalf", 0.05, 2.5, 0, 2},
                    RollCase{"JustAboveTwoAndAHalf", 0x1.999999999999cp-5, 2.5, 1, 3},
                    RollCase{"JustBelowTwentyNineAndAHalf", 0x1.e666666666665p-1, 29.5, -1, 29},
                    RollCase{"TwentyNineAndAHalf", 28.5 / 30, 29.5, 0, 30},
                    RollCase{"ThirtyAndAHalf", 29.5 / 30, 30.5, 0, 30},
                    RollCase{"JustAboveThirtyAndAHalf", 0x1.f777777777779p-1, 30.5, 1, 31},
                    RollCase{"JustBelowOne", JustBelow1, 31.0, -1, 31}),
    test::RowName);

// --- no speaking near the top, left and right edges

struct EdgeCase {
  std::string name;
  float left, top;
  // Whether a draw of 1 stands; if not, the script needs a second draw to take its place.
  bool speaks;
};

class EngineSpeakEdge : public testing::TestWithParam<EdgeCase> {};

// The first draw asks for speech. Near an edge the engine must draw again, and the second value
// then decides; elsewhere a second draw would be one too many.
TEST_P(EngineSpeakEdge, NearTheEdgeADrawOfOneIsReplaced) {
  const auto& c = GetParam();
  Engine e(Tw, Tw, ChaseStyle);
  FakeWorld w;
  w.l = c.left;
  w.t = c.top;
  ScriptedRandom rng{0.0};
  if (!c.speaks) rng.push(rAction(ActAnim2));
  e.tick(w, rng);
  EXPECT_EQ(e.actionNo(), c.speaks ? ActSpeak : ActAnim2);
  EXPECT_EQ(rng.left(), 0u);
}

// The limits themselves still allow speech: top 159 * 15 = 2385 twips, left 160 * 15 = 2400. On
// the right the distance is also measured from the window's left side: 28800 - 2400 = 26400.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, EngineSpeakEdge,
    testing::Values(EdgeCase{"TopAt159Pixels", MidLeft, 159 * Tw, true},
                    EdgeCase{"TopOneTwipAbove159Pixels", MidLeft, 159 * Tw - 1, false},
                    EdgeCase{"LeftAt160Pixels", 160 * Tw, MidTop, true},
                    EdgeCase{"LeftOneTwipInside160Pixels", 160 * Tw - 1, MidTop, false},
                    EdgeCase{"LeftAt160PixelsFromTheRight", ScreenW - 160 * Tw, MidTop, true},
                    EdgeCase{"LeftOneTwipInside160PixelsFromTheRight", ScreenW - 160 * Tw + 1, MidTop, false},
                    EdgeCase{"OffTheTopOfTheScreen", MidLeft, -100, false}),
    test::RowName);

TEST(EngineSpeakEdge, EveryDrawOfOneIsReplacedUntilAnotherAction) {
  Engine e(Tw, Tw, ChaseStyle);
  FakeWorld w;
  w.t = 10 * Tw;
  // 0.01 gives 1.3, which rounds to 1 as well, so three draws in a row are refused before the
  // fourth is taken.
  ScriptedRandom rng{0.0, 0.01, 0.0, rAction(ActAnim3)};
  e.tick(w, rng);
  EXPECT_EQ(e.actionNo(), ActAnim3);
  EXPECT_EQ(rng.left(), 0u);
}

// Moves the window on its second draw, so only a fresh read of the position sees it.
class DraggingRandom final : public RandomSource {
 public:
  DraggingRandom(ScriptedRandom& inner, FakeWorld& w, float newTop) : inner_(inner), w_(w), top_(newTop) {}
  double next() override {
    // One draw used means the second is being asked for, so the window jumps between two passes of
    // the roll.
    if (inner_.used() == 1) w_.t = top_;
    return inner_.next();
  }

 private:
  ScriptedRandom& inner_;
  FakeWorld& w_;
  float top_;
};

TEST(EngineSpeakEdge, ReadsThePositionAnewOnEveryPass) {
  Engine e(Tw, Tw, ChaseStyle);
  FakeWorld w;
  w.t = 10 * Tw;
  // The first 0.0 is refused at 150 twips from the top. The second is accepted because the top is
  // 7500 by then; a position kept from the first pass would refuse it too.
  ScriptedRandom script{0.0, 0.0};
  DraggingRandom rng(script, w, MidTop);
  const TickResult r = e.tick(w, rng);
  EXPECT_EQ(e.actionNo(), ActSpeak);
  EXPECT_EQ(r.newTop, MidTop);
  EXPECT_EQ(script.left(), 0u);
}

// --- walk rolls per style, with TwipsX = TwipsY = 15

TEST(EngineWalkStyle, EachStyleNumberHasItsKind) {
  constexpr std::pair<std::int16_t, WalkStyleKind> rows[] = {
      {1, WalkStyleKind::Chase},  {2, WalkStyleKind::Approach}, {3, WalkStyleKind::Approach},
      {4, WalkStyleKind::Wander}, {5, WalkStyleKind::Wander},   {6, WalkStyleKind::Wander},
  };
  for (auto [style, kind] : rows) {
    SCOPED_TRACE(style);
    EXPECT_EQ(KindOfWalkStyle(style), kind);
  }
}


struct WalkRollCase {
  std::string name;
  std::int16_t style;
  std::vector<double> draws;  // after the draw of ActionNo
  // The count as rolled, before the rolling tick takes one off; the steps are in twips per tick.
  int ticksLeft, stepX, stepY;
};

class EngineWalkRoll : public testing::TestWithParam<WalkRollCase> {};

TEST_P(EngineWalkRoll, SetsTicksAndStepsFromItsDraws) {
  const auto& c = GetParam();
  Engine e(Tw, Tw, c.style);
  FakeWorld w;
  ScriptedRandom rng{rWalk};
  for (double d : c.draws) rng.push(d);
  const TickResult r = e.tick(w, rng);
  EXPECT_EQ(e.ticksLeft(), c.ticksLeft - 1);  // counted down on the rolling tick
  EXPECT_EQ(e.stepX(), c.stepX);
  EXPECT_EQ(e.stepY(), c.stepY);
  EXPECT_EQ(r.newLeft, MidLeft + c.stepX);
  EXPECT_EQ(r.newTop, MidTop + c.stepY);
  EXPECT_EQ(rng.left(), 0u);
  // The pointer is read once, at the roll, and only by the styles that aim at it.
  runTicks(e, w, rng, 3);
  EXPECT_EQ(w.cursorReads, KindOfWalkStyle(c.style) == WalkStyleKind::Wander ? 0 : 1);
}

// Halves round to even here too. Chase ticks run from 6 to 26, so 0.025 gives 6.5 and then 6, and
// 0.075 gives 7.5 and then 8. Chase draws a speed of 3 to 6 pixels for each axis; approach takes
// one draw of 1 to 4 pixels for both, so 1/6 gives 1.5 and then 2 pixels, or 30 twips. Wander
// splits its draw in thirds: below 1/3 is back, below 2/3 is level, the rest is forward, always by
// one pixel.
INSTANTIATE_TEST_SUITE_P(
    Styles, EngineWalkRoll,
    testing::Values(
        WalkRollCase{"ChaseLowest", ChaseStyle, {0.0, 0.0, 0.0}, 6, 45, 45},
        WalkRollCase{"ChaseHighest", ChaseStyle, {JustBelow1, JustBelow1, JustBelow1}, 26, 90, 90},
        WalkRollCase{"ChaseSixAndAHalfTicksIsSix", ChaseStyle, {0.025, 0.0, JustBelow1}, 6, 45, 90},
        WalkRollCase{"ChaseSevenAndAHalfTicksIsEight", ChaseStyle, {0.075, 0.0, 0.0}, 8, 45, 45},
        WalkRollCase{"ApproachLowest", ApproachStyle, {0.0, 0.0}, 20, 15, 15},
        WalkRollCase{"ApproachHighest", ApproachStyle, {JustBelow1, JustBelow1}, 40, 60, 60},
        WalkRollCase{"ApproachOneAndAHalfIsTwoPixels", ApproachStyle, {0.0, 1.0 / 6}, 20, 30, 30},
        WalkRollCase{"ApproachTwoAndAHalfIsTwoPixels", ApproachStyle, {0.0, 0.5}, 20, 30, 30},
        WalkRollCase{"ApproachThreeAndAHalfIsFourPixels", ApproachStyle, {0.0, 5.0 / 6}, 20, 60, 60},
        WalkRollCase{"WanderLowest", WanderStyle, {0.0, 0.0, 0.0}, 6, -15, -15},
        WalkRollCase{"WanderHighest", WanderStyle, {JustBelow1, JustBelow1, JustBelow1}, 46, 15, 15},
        WalkRollCase{"WanderJustBelowAThirdIsLeft", WanderStyle, {0.0, std::nextafter(1.0 / 3, 0.0), 0.9}, 6, -15, 15},
        WalkRollCase{"WanderAThirdIsLevel", WanderStyle, {0.0, 1.0 / 3, 0.9}, 6, 0, 15},
        WalkRollCase{"WanderJustBelowTwoThirdsIsLevel", WanderStyle, {0.0, 0.9, std::nextafter(2.0 / 3, 0.0)}, 6, 15, 0},
        WalkRollCase{"WanderTwoThirdsIsDown", WanderStyle, {0.0, 0.9, 2.0 / 3}, 6, 15, 15}),
    test::RowName);

TEST(EngineWalkRoll, WanderWithBothStepsZeroStandsOneTick) {
  Engine e(Tw, Tw, WanderStyle);
  FakeWorld w;
  // 0.7 alone would mean 34 ticks, but with both directions level the action is over after this
  // one.
  ScriptedRandom rng{rWalk, 0.7, 0.5, 0.5};
  const TickResult r = e.tick(w, rng);
  EXPECT_EQ(r.frameNo, StandingFrame);
  EXPECT_EQ(r.newLeft, MidLeft);
  EXPECT_EQ(r.newTop, MidTop);
  EXPECT_FALSE(r.showBalloon);
  expectNextTickRolls(e, w, rng);
}

// --- Chase: away from the pointer's side; Left = 800 px, Top = 500 px

TEST(EngineChase, StepsTowardThePointerReadAtTheRoll) {
  // The sign depends on whether the pointer lies left of the window's left side or above its top.
  // Being exactly on that line counts as right or below, so a chase has no standing case.
  struct Row {
    const char* name;
    PointPx cursor;
    int stepX, stepY;
  };
  constexpr Row rows[] = {
      {"ExactlyAtLeftAndTop", {800, 500}, 45, 45},
      {"OnePixelLeft", {799, 500}, -45, 45},
      {"OnePixelAbove", {800, 499}, 45, -45},
      {"UpAndLeft", {0, 0}, -45, -45},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Engine e(Tw, Tw, ChaseStyle);
    FakeWorld w;
    w.cursor = row.cursor;
    ScriptedRandom rng{rWalk, 0.0, 0.0, 0.0};
    w.place(e.tick(w, rng));
    EXPECT_EQ(e.stepX(), row.stepX);
    EXPECT_EQ(e.stepY(), row.stepY);
    // A pointer moved later is not followed.
    w.cursor = {row.stepX > 0 ? 0 : 1900, row.stepY > 0 ? 0 : 1070};
    // The pointer now lies on the opposite side, so a second read would turn the walk round; the
    // same step twice shows that the direction was fixed at the roll.
    const TickResult r = e.tick(w, rng);
    EXPECT_EQ(r.newLeft, MidLeft + 2 * row.stepX);
    EXPECT_EQ(w.cursorReads, 1);
    EXPECT_EQ(rng.left(), 0u);
  }
}

// --- Approach: 1 pixel steps; Left = 800 px, Top = 500 px, frame 32 px

TEST(EngineApproach, StopsOnAnAxisWhereThePointerIsWithinOneFrame) {
  struct Row {
    const char* name;
    PointPx cursor;
    int stepX, stepY;
  };
  // Distances are taken from the window's left and top, in both directions, and not from its
  // middle. A distance of 32 pixels still walks, 31 does not: 832 - 800 = 32 steps right, 831 -
  // 800 = 31 gives no step on that axis.
  constexpr Row rows[] = {
      {"OneFrameRight", {832, 900}, 15, 15},
      {"JustInsideOneFrameRight", {831, 900}, 0, 15},
      {"OneFrameLeft", {768, 900}, -15, 15},
      {"JustInsideOneFrameLeft", {769, 900}, 0, 15},
      {"OneFrameAbove", {900, 468}, 15, -15},
      {"JustInsideOneFrameAbove", {900, 469}, 15, 0},
      {"JustInsideOneFrameBelow", {900, 531}, 15, 0},
      {"AtTheLeftEdgeFarAbove", {800, 0}, 0, -15},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Engine e(Tw, Tw, ApproachStyle);
    FakeWorld w;
    w.cursor = row.cursor;
    ScriptedRandom rng{rWalk, 0.0, 0.0};
    e.tick(w, rng);
    EXPECT_EQ(e.stepX(), row.stepX);
    EXPECT_EQ(e.stepY(), row.stepY);
    EXPECT_EQ(rng.left(), 0u);
  }
}

TEST(EngineApproach, NearOnOneAxisItWalksOnlyUpOrDown) {
  Engine e(Tw, Tw, ApproachStyle);
  FakeWorld w;
  w.cursor = {810, 900};
  ScriptedRandom rng{rWalk, 0.0, 0.0};
  // The draw 0.0 gives 20 ticks of one pixel. The pointer is 10 pixels to the right, which is
  // near, and 400 below, which is far, so the walk goes straight down.
  const auto ticks = runTicks(e, w, rng, 20);
  for (const auto& t : ticks) {
    EXPECT_GE(t.frameNo, 28);
    EXPECT_LE(t.frameNo, 31);
    EXPECT_EQ(t.newLeft, MidLeft);
  }
  // 20 ticks of 15 twips: 7500 + 300 = 7800.
  EXPECT_EQ(ticks.back().newTop, MidTop + 20 * Tw);
  expectNextTickRolls(e, w, rng);
}

TEST(EngineApproach, NearOnBothAxesItStandsOneTick) {
  Engine e(Tw, Tw, ApproachStyle);
  FakeWorld w;
  w.cursor = {810, 510};
  // Both draws are still taken although the result is standing. Had one stayed in the script, the
  // next roll would take it and show a different action.
  ScriptedRandom rng{rWalk, JustBelow1, JustBelow1};
  const TickResult r = e.tick(w, rng);
  EXPECT_EQ(r.frameNo, StandingFrame);
  EXPECT_EQ(r.newLeft, MidLeft);
  EXPECT_EQ(r.newTop, MidTop);
  expectNextTickRolls(e, w, rng);
}

// --- keeping the window on the screen

struct ClampCase {
  std::string name;
  float left, top;
  float screenW, screenH;
  double newLeft, newTop;  // whole twips
  // Whether the window had to be put back, which also ends the action.
  bool clamped;
};

class EngineClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(EngineClamp, PutsTheWindowBackAndEndsTheAction) {
  const auto& c = GetParam();
  Engine e(Tw, Tw, ChaseStyle);
  FakeWorld w;
  w.l = c.left;
  w.t = c.top;
  w.sw = c.screenW;
  w.sh = c.screenH;
  ScriptedRandom rng{rAction(ActAnim2)};
  const TickResult r = e.tick(w, rng);
  EXPECT_EQ(r.newLeft, c.newLeft);
  EXPECT_EQ(r.newTop, c.newTop);
  // `Anim2` lasts 18 ticks, so 17 remain after the first unless the clamp sets the count to 0. The
  // frame is 33 either way, as the animation begins and ends with it.
  EXPECT_EQ(e.ticksLeft(), c.clamped ? 0 : 17);
  EXPECT_EQ(r.frameNo, 33);
  EXPECT_EQ(rng.left(), 0u);
}

// The last positions that count as on the screen: 28800 - 480 = 28320 and 16200 - 480 = 15720.
constexpr float MaxLeft = ScreenW - FrameTw, MaxTop = ScreenH - FrameTw;

INSTANTIATE_TEST_SUITE_P(
    Edges, EngineClamp,
    testing::Values(
        ClampCase{"PastLeft", -1, MidTop, ScreenW, ScreenH, 0, MidTop, true},
        ClampCase{"PastTop", MidLeft, -1, ScreenW, ScreenH, MidLeft, 0, true},
        ClampCase{"PastRight", MaxLeft + 1, MidTop, ScreenW, ScreenH, MaxLeft, MidTop, true},
        ClampCase{"PastBottom", MidLeft, MaxTop + 1, ScreenW, ScreenH, MidLeft, MaxTop, true},
        ClampCase{"RightEdgeOnTheScreenEdge", MaxLeft, MidTop, ScreenW, ScreenH, MaxLeft, MidTop, false},
        ClampCase{"BottomEdgeOnTheScreenEdge", MidLeft, MaxTop, ScreenW, ScreenH, MidLeft, MaxTop, false},
        ClampCase{"AtTheTopLeftCorner", 0, 0, ScreenW, ScreenH, 0, 0, false},
        ClampCase{"PastTopAndLeft", -5000, -7, ScreenW, ScreenH, 0, 0, true},
        ClampCase{"PastBottomAndRight", 99999, MaxTop + 1.5f, ScreenW, ScreenH, MaxLeft, MaxTop, true},
        ClampCase{"MoveRoundsHalfDown", 100.5f, 200.5f, ScreenW, ScreenH, 100, 200, false},
        ClampCase{"MoveRoundsHalfUp", 101.5f, 201.5f, ScreenW, ScreenH, 102, 202, false},
        ClampCase{"ClampRoundsHalfDown", 900, 900, 1000.5f, 1000.5f, 520, 520, true},
        ClampCase{"ClampRoundsHalfUp", 900, 900, 1001.5f, 1001.5f, 522, 522, true},
        // The right-edge test sees the left already put at 0: 480 + 0 > 475 (−10 would pass).
        ClampCase{"RightAfterLeftOnANarrowScreen", -10, -10, 475, 475, -5, -5, true}),
    test::RowName);

TEST(EngineClamp, AnAnimationCutShortShowsItsLastFrame) {
  // The frame shown when the count is 0, which is the last entry of each list in the animation
  // table.
  const std::pair<std::int16_t, int> rows[] = {
      {ActAnim2, 33}, {ActAnim3, 36}, {ActAnim4, 45}, {ActAnim5, 61}, {ActAnim6, 63}};
  for (auto [action, frame] : rows) {
    SCOPED_TRACE(action);
    Engine e(Tw, Tw, ChaseStyle);
    FakeWorld w;
    ScriptedRandom rng{rAction(action)};
    // Three ticks leave even the shortest animation, nine ticks long, unfinished, so the end seen
    // below comes from the clamp.
    runTicks(e, w, rng, 3);
    w.l = -20;  // dragged past the left edge
    const TickResult r = e.tick(w, rng);
    EXPECT_EQ(r.newLeft, 0);
    EXPECT_EQ(r.frameNo, frame);
    expectNextTickRolls(e, w, rng);
  }
}

TEST(EngineClamp, AWalkIntoTheRightEdgeStopsOnIt) {
  Engine e(Tw, Tw, WanderStyle);
  FakeWorld w;
  // Starts at 28300. The first step reaches 28315, still on the screen; the second would reach
  // 28330 and is cut to 28320.
  w.l = MaxLeft - 20;
  ScriptedRandom rng{rWalk, JustBelow1, 0.9, 0.5};  // 46 ticks, right
  const auto ticks = runTicks(e, w, rng, 2);
  EXPECT_EQ(ticks[0].newLeft, MaxLeft - 5);
  EXPECT_EQ(ticks[1].newLeft, MaxLeft);
  // Just two of the 46 ticks have run, yet the clamp sets the count to 0, and the phase is taken
  // from the count after that.
  EXPECT_EQ(ticks[1].frameNo, 20);  // phase 0 after the clamp
  expectNextTickRolls(e, w, rng);
}

// --- single precision: the computed side is rounded to single before comparing, with
// factors whose products are not whole twips

TEST(EngineSinglePrecision, TopThresholdIsComparedInSingle) {
  // 14.3 has no exact float, so 159 times it is not a float either, and storing the product in
  // `w.t` rounds it.
  const float tw = 14.3f;
  Engine e(tw, tw, ChaseStyle);
  FakeWorld w;
  w.t = static_cast<float>(159.0 * tw);
  // Proves the premise: in double the window is above the limit and the speech would be refused,
  // in single both sides are equal and it is allowed.
  ASSERT_LT(double{w.t}, 159.0 * tw);  // below the threshold only in double
  ScriptedRandom rng{0.0};
  e.tick(w, rng);
  EXPECT_EQ(e.actionNo(), ActSpeak);
  EXPECT_EQ(rng.left(), 0u);
}

TEST(EngineSinglePrecision, RightThresholdIsComparedInSingle) {
  const float tw = 14.3f;
  Engine e(tw, tw, ChaseStyle);
  FakeWorld w;
  w.sw = 1920 * tw;
  // The same on the right side, where rounding pushes the left past the limit instead of below it.
  w.l = static_cast<float>(double{w.sw} - 160.0 * tw);
  ASSERT_GT(double{w.l}, double{w.sw} - 160.0 * tw);  // past the threshold only in double
  ScriptedRandom rng{0.0};
  e.tick(w, rng);
  EXPECT_EQ(e.actionNo(), ActSpeak);
  EXPECT_EQ(rng.left(), 0u);
}

TEST(EngineSinglePrecision, ChasePointerIsComparedInSingle) {
  const float tw = 12.3f;
  Engine e(tw, tw, ChaseStyle);
  FakeWorld w;
  w.cursor = {333, 900};
  // In single the pointer is exactly at the window's left, which counts as right of it, so the
  // step must be positive; compared in double it would be negative.
  w.l = static_cast<float>(333.0 * tw);
  ASSERT_LT(333.0 * tw, double{w.l});  // left of Left only in double
  ScriptedRandom rng{rWalk, 0.0, 0.0, 0.0};
  e.tick(w, rng);
  EXPECT_GT(e.stepX(), 0);
}

TEST(EngineSinglePrecision, ApproachDistanceIsComparedInSingle) {
  const float tw = 12.3f;
  Engine e(tw, tw, ApproachStyle);
  FakeWorld w;
  w.l = 0;
  w.cursor = {333, 900};
  // The frame is made as wide as the pointer's distance, rounded to single. Equal is not nearer,
  // so the character still walks.
  w.fw = static_cast<float>(333.0 * tw);
  ASSERT_LT(333.0 * tw, double{w.fw});  // nearer than a frame only in double
  ScriptedRandom rng{rWalk, 0.0, 0.0};
  e.tick(w, rng);
  // One pixel is 12.3 twips, and steps are whole twips.
  EXPECT_EQ(e.stepX(), 12);
}

TEST(EngineSinglePrecision, RightEdgeIsComparedInSingle) {
  Engine e(Tw, Tw, ChaseStyle);
  FakeWorld w;
  w.fw = 480.1f;
  w.l = 26000;
  // The screen ends exactly at the window's right edge in single, while the exact sum lies just
  // past it. No clamp may follow, so the animation keeps its 17 ticks.
  w.sw = static_cast<float>(double{w.fw} + 26000);
  ASSERT_GT(double{w.fw} + 26000, double{w.sw});  // past the edge only in double
  ScriptedRandom rng{rAction(ActAnim2)};
  const TickResult r = e.tick(w, rng);
  EXPECT_EQ(r.newLeft, 26000);
  EXPECT_EQ(e.ticksLeft(), 17);
}

// --- seeded runs

// Fixed-seed draws with the same mapping on every standard library.
class Mt64Random final : public RandomSource {
 public:
  explicit Mt64Random(std::uint64_t seed) : gen_(seed) {}
  // Keeps the upper 53 bits, as many as a double holds exactly, and scales them by 2^-53, so the
  // result stays below 1.
  double next() override { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }
  // Lets a test draw drags and pointer places from the same seeded sequence.
  std::mt19937_64& gen() { return gen_; }

 private:
  std::mt19937_64 gen_;
};

TEST(EngineSeeded, AwayFromTheEdgesActionsComeWithTheirWeights) {
  Engine e(Tw, Tw, WanderStyle);
  FakeWorld w;  // never moved: every roll is away from the edges
  Mt64Random rng(20240601);
  constexpr int Rolls = 60000;
  std::array<int, ActWalkLast + 1> counts{};
  for (int rolls = 0; rolls < Rolls;) {
    // Asked before the tick, because the rolling tick already counts down and could end a one-tick
    // action.
    const bool rolling = e.ticksLeft() == 0;
    e.tick(w, rng);
    if (rolling) {
      ++counts.at(e.actionNo());
      ++rolls;
    }
  }
  EXPECT_EQ(counts[0], 0);
  for (int k = 1; k <= 31; ++k) {
    SCOPED_TRACE(k);
    // 1 and 31 get half the share of the others because of the rounding at both ends: about 1000
    // against 2000 of the 60000 rolls.
    const double expected = (k == 1 || k == 31) ? Rolls / 60.0 : Rolls / 30.0;
    EXPECT_NEAR(counts[k], expected, 0.15 * expected);
  }
}

struct LongRunCase {
  std::string name;
  std::int16_t style;
  float twips;
};

class EngineLongRun : public testing::TestWithParam<LongRunCase> {};

TEST_P(EngineLongRun, StaysOnScreenWithinItsCountsWhateverTheDrags) {
  const auto& c = GetParam();
  Engine e(c.twips, c.twips, c.style);
  FakeWorld w;
  w.fw = w.fh = FrameSize * c.twips;
  w.sw = 1280 * c.twips;
  w.sh = 720 * c.twips;
  // At 15 twips these are (1280 - 32) * 15 = 18720 and (720 - 32) * 15 = 10320.
  const int maxLeft = static_cast<int>(w.sw - w.fw), maxTop = static_cast<int>(w.sh - w.fh);
  Mt64Random rng(7);
  // Drags reach up to twice the allowed range on either side, so many of them land off the screen.
  // The standard does not fix how this distribution maps its draws, so the sequence may differ
  // between libraries; the checks below do not depend on it.
  std::uniform_int_distribution<int> dragX(-2 * maxLeft, 2 * maxLeft), dragY(-2 * maxTop, 2 * maxTop);
  // The pointer may lie up to 50 pixels outside the 1280 by 720 screen, and a drag comes on
  // average once in 40 ticks.
  std::uniform_int_distribution<int> cursorX(-50, 1330), cursorY(-50, 770), oneIn(0, 39);
  for (int i = 0; i < 200000; ++i) {
    if (oneIn(rng.gen()) == 0) {
      w.l = static_cast<float>(dragX(rng.gen()));
      w.t = static_cast<float>(dragY(rng.gen()));
    }
    w.cursor = {cursorX(rng.gen()), cursorY(rng.gen())};
    const TickResult r = e.tick(w, rng);
    w.place(r);
    // What must hold after each tick, whatever was dragged: the count stays within the longest
    // walk, the frame and action stay in their ranges, the window is on the screen, and the
    // balloon opens exactly when a speaking action has run out.
    const bool ok = e.ticksLeft() >= 0 && e.ticksLeft() <= 46 && r.frameNo >= 0 && r.frameNo <= 67 &&
                    r.newLeft >= 0 && r.newLeft <= maxLeft && r.newTop >= 0 && r.newTop <= maxTop &&
                    e.actionNo() >= 1 && e.actionNo() <= 31 &&
                    r.showBalloon == (e.actionNo() == ActSpeak && e.ticksLeft() == 0);
    if (!ok) {
      ADD_FAILURE() << "tick " << i << ": action " << e.actionNo() << " ticksLeft " << e.ticksLeft()
                    << " frame " << r.frameNo << " at " << r.newLeft << "," << r.newTop
                    << " balloon " << r.showBalloon;
      // Stops at the first broken tick; the ones after it would add thousands of failures that
      // follow from the same cause.
      break;
    }
  }
}

// Each kind of walk runs at 15 and at 12 twips per pixel; the second round takes 3 and 6 to cover
// further style numbers of the approach and wander kinds.
INSTANTIATE_TEST_SUITE_P(
    Styles, EngineLongRun,
    testing::Values(LongRunCase{"Chase", ChaseStyle, 15}, LongRunCase{"Approach", ApproachStyle, 15},
                    LongRunCase{"Wander", WanderStyle, 15}, LongRunCase{"ChaseAt120Dpi", ChaseStyle, 12},
                    LongRunCase{"ApproachAt120Dpi", 3, 12}, LongRunCase{"WanderAt120Dpi", 6, 12}),
    test::RowName);

}  // namespace
}  // namespace qv
