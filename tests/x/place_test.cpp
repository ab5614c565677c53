// Where the windows really are, as the X server has them: a walking character dragged
// with and without a window manager, the balloon wherever the character speaks, and every
// window at a high screen density and under Qt's own scale variables.
#include <cstdlib>
#include <string>
#include <vector>

#include "x/xfixture.h"

namespace qv::xtest {
namespace {

using test::PrintTo;

// Qt's scale variables as high-density desktops set them.
const std::vector<std::string> QtScaled{"QT_SCALE_FACTOR=2", "QT_SCREEN_SCALE_FACTORS=2",
                                        "QT_AUTO_SCREEN_SCALE_FACTOR=1", "QT_ENABLE_HIGHDPI_SCALING=1"};

bool Near(const Box& g, int x, int y, int by) { return std::abs(g.x - x) <= by && std::abs(g.y - y) <= by; }

// --- dragging while the character walks

struct DragCase {
  const char* name;
  bool windowManager;
  int dpi;
};

class WalkingDragTest : public XFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(WalkingDragTest, TheCharacterStaysByThePointerAndWhereItWasDropped) {
  const DragCase& c = GetParam();
  StartX(c.windowManager, {.dpi = c.dpi});
  CopyStarterFiles();
  xdo_->move(300, 200);
  Program& p = Start(WalkDownRight);
  const xcb_window_t w = WaitWindow(p, "QUOVASK");
  ASSERT_NE(w, 0u);
  const Box g0 = GeometryOf(w);
  ASSERT_TRUE(WaitUntil([&] { return GeometryOf(w).x > g0.x; }, 3s)) << "it does not walk";

  // Picked up while it walks; the grip is wherever the pointer met the figure.
  const Box g = GeometryOf(w);
  const auto [px, py] = InnerPixel(ShapeOf(w));
  const int sx = g.x + px, sy = g.y + py;
  xdo_->move(sx, sy);
  xdo_->down(1);
  constexpr int Dx = 200, Dy = 100;
  for (int i = 1; i <= 4; ++i) xdo_->move(sx + Dx * i / 4, sy + Dy * i / 4);
  const int heldX = g.x + Dx, heldY = g.y + Dy;
  // One pixel a tick of its own, and a pixel of grip lost to a tick before the press.
  constexpr int Slack = 8;
  ASSERT_TRUE(WaitUntil([&] { return Near(GeometryOf(w), heldX, heldY, Slack); }, 3s))
      << "the drag does not carry it: at " << GeometryOf(w).x << "," << GeometryOf(w).y;
  // Five ticks with the button held still.
  EXPECT_TRUE(HoldsFor([&] { return Near(GeometryOf(w), heldX, heldY, Slack); }, 2s))
      << "the ticks took it from the pointer: at " << GeometryOf(w).x << "," << GeometryOf(w).y;

  xdo_->up(1);
  EXPECT_TRUE(HoldsFor([&] { return Near(GeometryOf(w), heldX, heldY, Slack); }, 1s))
      << "it left the place where it was dropped: at " << GeometryOf(w).x << "," << GeometryOf(w).y;
  EXPECT_TRUE(WaitUntil([&] { return GeometryOf(w).x > heldX + 2; }, 5s)) << "the walk does not go on after the drop";
  EXPECT_TRUE(p.menuLines().empty());
}

INSTANTIATE_TEST_SUITE_P(X, WalkingDragTest,
                         ::testing::Values(DragCase{"WindowManager", true, 0}, DragCase{"NoWindowManager", false, 0},
                                           DragCase{"WindowManagerAt192Dpi", true, 192},
                                           DragCase{"NoWindowManagerAt192Dpi", false, 192}),
                         test::RowName);

// --- what the screen shows of the walking character

struct ScreenCase {
  const char* name;
  bool windowManager;
};

class FrameOnScreenTest : public XFixture, public ::testing::WithParamInterface<ScreenCase> {};

// The X server paints the frames from pixmaps of its own: the screen must show, inside the
// outline of each tick, exactly the pixels of that tick's frame.
TEST_P(FrameOnScreenTest, EachTickShowsItsFramePixelForPixel) {
  StartX(GetParam().windowManager);
  CopyStarterFiles();
  xdo_->move(300, 200);
  Program& p = Start(WalkDownRight);
  const xcb_window_t w = WaitWindow(p, "QUOVASK");
  ASSERT_NE(w, 0u);
  std::vector<int> drawn;  // the frames seen drawn, in turn
  std::string last;
  EXPECT_TRUE(WaitUntil(
      [&] {
        const Box g = GeometryOf(w);
        const Mask shape = ShapeOf(w);
        const auto shot = Screenshot(*x_, ScreenPath(std::string("frame-") + GetParam().name), g);
        // A tick between the reads leaves nothing to compare.
        if (!shot || GeometryOf(w) != g || ShapeOf(w) != shape) return false;
        for (int slot : FramesWithOutline(shape)) {
          const auto picture = FramePicture(slot);
          long wrong = 0;
          for (int y = 0; y < FrameSize; ++y)
            for (int x = 0; x < FrameSize; ++x) wrong += shape.at(x, y) && shot->at(x, y) != picture->at(x, y);
          if (wrong == 0) {
            if (drawn.empty() || drawn.back() != slot) drawn.push_back(slot);
            return drawn.size() >= 4;
          }
          last = "slot " + std::to_string(slot) + ": " + std::to_string(wrong) + " pixels differ";
        }
        return false;
      },
      10s))
      << drawn.size() << " frames drawn right; last mismatch " << last;
}

INSTANTIATE_TEST_SUITE_P(X, FrameOnScreenTest,
                         ::testing::Values(ScreenCase{"WindowManager", true}, ScreenCase{"NoWindowManager", false}),
                         test::RowName);

// --- the balloon's place

struct BalloonCase {
  const char* name;
  bool windowManager;
  int dpi;
  std::vector<std::string> env;
  int pointerX, pointerY;  // where the character starts
  int charX, charY;        // where it speaks: the speaking tick may clamp it onto the screen
  Balloon balloon;         // Big: a six-row line from the speech file; Small: the two-row date remark
};

class BalloonPlaceTest : public XFixture, public ::testing::WithParamInterface<BalloonCase> {};

TEST_P(BalloonPlaceTest, StandsAboveTheCharacterWhereverThatReachesPast) {
  const BalloonCase& c = GetParam();
  StartX(c.windowManager, {.width = 1280, .height = 1024, .dpi = c.dpi});
  CopyStarterFiles();
  folder_.write("qv01.ini", "[INIDATA]\r\nST=1\r\n");
  folder_.write("qv_s01.txt", "a/b/c/d/e/f\r\n");
  xdo_->move(c.pointerX, c.pointerY);
  // Wander, then ActSpeak; the pick: the date remark (slot 1) or the file's line (slot 4).
  const bool big = c.balloon == Balloon::Big;
  Program& p = Start(big ? "0.9,0.0,0.99" : SpeakDate, "1", std::nullopt, c.env);
  const xcb_window_t character = WaitWindow(p, "QUOVASK");
  ASSERT_NE(character, 0u);
  const xcb_window_t balloon = WaitWindow(p, "Form2", 5s);
  ASSERT_NE(balloon, 0u) << "no balloon";

  EXPECT_EQ(GeometryOf(character), (Box{c.charX, c.charY, FrameSize, FrameSize}));
  const int rise = big ? 163 : 122;
  const Box want{c.charX - 87, c.charY - rise, BalloonWidth, BalloonHeight};
  // Held, not only reached: a window manager would pull it back after the map.
  EXPECT_TRUE(WaitUntil([&] { return GeometryOf(balloon) == want; }, 2s));
  EXPECT_TRUE(HoldsFor([&] { return GeometryOf(balloon) == want; }, 500ms))
      << "at " << GeometryOf(balloon).x << "," << GeometryOf(balloon).y << " " << GeometryOf(balloon).w << "x"
      << GeometryOf(balloon).h << ", wanted " << want.x << "," << want.y;
  const Mask outline = BalloonOutline(c.balloon);
  ASSERT_GT(outline.count(), 0) << "the balloon picture does not decode";
  EXPECT_EQ(ShapeOf(balloon), outline);
}

INSTANTIATE_TEST_SUITE_P(
    X, BalloonPlaceTest,
    ::testing::Values(
        // Started reaching below the screen: the speaking tick puts it back at the bottom edge.
        BalloonCase{"ClampedAtTheBottom", true, 0, {}, 400, 1010, 400, 992, Balloon::Small},
        BalloonCase{"ClampedAtTheBottomNoWindowManager", false, 0, {}, 400, 1010, 400, 992, Balloon::Small},
        // At the right speaking limit the balloon reaches past the right edge.
        BalloonCase{"PastTheRightEdge", true, 0, {}, 1120, 400, 1120, 400, Balloon::Small},
        BalloonCase{"PastTheRightEdgeNoWindowManager", false, 0, {}, 1120, 400, 1120, 400, Balloon::Small},
        // At the top speaking limit the big balloon reaches past the top edge.
        BalloonCase{"PastTheTopEdge", true, 0, {}, 400, 159, 400, 159, Balloon::Big},
        BalloonCase{"PastTheTopEdgeNoWindowManager", false, 0, {}, 400, 159, 400, 159, Balloon::Big},
        BalloonCase{"At192Dpi", true, 192, {}, 600, 500, 600, 500, Balloon::Small},
        BalloonCase{"At192DpiPastTheTopEdge", true, 192, {}, 400, 159, 400, 159, Balloon::Big},
        BalloonCase{"UnderQtScaleVariables", true, 0, QtScaled, 600, 500, 600, 500, Balloon::Small}),
    test::RowName);

// --- the character at any density

struct DensityCase {
  const char* name;
  bool windowManager;
  int dpi;
  std::vector<std::string> env;
};

class DensityTest : public XFixture, public ::testing::WithParamInterface<DensityCase> {};

TEST_P(DensityTest, TheCharacterIsA32PixelFigureAtThePointerAndWalks) {
  const DensityCase& c = GetParam();
  StartX(c.windowManager, {.dpi = c.dpi});
  CopyStarterFiles();
  xdo_->move(300, 200);
  // Wander, then a 46-tick walk of one pixel up and left a tick: at a high density rounding
  // down made each of its steps two pixels.
  Program& p = Start("0.9,0.5,0.99,0.0,0.0", "1", std::nullopt, c.env);
  const xcb_window_t w = WaitWindow(p, "QUOVASK");
  ASSERT_NE(w, 0u);
  EXPECT_EQ(GeometryOf(w), (Box{300, 200, FrameSize, FrameSize}));
  EXPECT_FALSE(FramesWithOutline(ShapeOf(w)).empty()) << "the outline is no frame's";
  // Every place it takes, sampled well within a tick, is one pixel on from the last.
  Box last = GeometryOf(w);
  int steps = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        const Box g = GeometryOf(w);
        if (g.x == last.x && g.y == last.y) return false;
        EXPECT_EQ(g.x - last.x, -1) << "a step from " << last.x << "," << last.y;
        EXPECT_EQ(g.y - last.y, -1) << "a step from " << last.x << "," << last.y;
        EXPECT_EQ(g.w, FrameSize);
        last = g;
        return ++steps == 4;
      },
      5s))
      << "it does not walk";
  EXPECT_FALSE(FramesWithOutline(ShapeOf(w)).empty()) << "the outline is no frame's";
}

INSTANTIATE_TEST_SUITE_P(X, DensityTest,
                         ::testing::Values(DensityCase{"At192Dpi", true, 192, {}},
                                           DensityCase{"At192DpiNoWindowManager", false, 192, {}},
                                           DensityCase{"UnderQtScaleVariables", true, 0, QtScaled},
                                           DensityCase{"UnderQtScaleVariablesAt192Dpi", false, 192, QtScaled}),
                         test::RowName);

// --- the dialogs lay out in twips of the screen's density

struct DialogSizeCase {
  const char* name;
  int dpi;
  std::vector<std::string> env;
  const char* key;  // the menu's access key
  std::string title;
  int w, h;  // the client area
};

class DialogDensityTest : public XFixture, public ::testing::WithParamInterface<DialogSizeCase> {};

TEST_P(DialogDensityTest, ClientAreaFollowsTheTwipsOfTheScreen) {
  const DialogSizeCase& c = GetParam();
  StartX(true, {.width = 1280, .height = 1024, .dpi = c.dpi});
  CopyStarterFiles();
  xdo_->move(40, 900);
  Program& p = Start(StandStill, "1", std::nullopt, c.env);
  const xcb_window_t character = WaitWindow(p, "QUOVASK");
  ASSERT_NE(character, 0u);
  ASSERT_TRUE(OpenMenu(p, character));
  xdo_->key(c.key);
  const xcb_window_t dlg = WaitWindow(p, c.title);
  ASSERT_NE(dlg, 0u);
  const Box g = GeometryOf(dlg);
  EXPECT_EQ(g.w, c.w);
  EXPECT_EQ(g.h, c.h);
}

// The speech dialog is 4680 by 4575 twips; the version dialog 323 by 184 pixels at 15 twips.
INSTANTIATE_TEST_SUITE_P(
    X, DialogDensityTest,
    ::testing::Values(DialogSizeCase{"SpeechAt96Dpi", 0, {}, "i", SpeechTitle, 312, 305},
                      DialogSizeCase{"SpeechAt192Dpi", 192, {}, "i", SpeechTitle, 624, 610},
                      DialogSizeCase{"SpeechUnderQtScaleVariables", 0, QtScaled, "i", SpeechTitle, 312, 305},
                      DialogSizeCase{"VersionAt192Dpi", 192, {}, "v", VersionTitle, 646, 368},
                      DialogSizeCase{"VersionUnderQtScaleVariables", 0, QtScaled, "v", VersionTitle, 323, 184}),
    test::RowName);

}  // namespace
}  // namespace qv::xtest
