// One whole session as a user lives it, from the start to 終了, in one fresh program folder:
// the first balloon, a drag, always on top and back, a new speech line that a later balloon
// shows, the version dialog, and the files the session leaves behind.
#include <sys/wait.h>

#include <chrono>
#include <iostream>
#include <regex>

#include "x/xfixture.h"

namespace qv::xtest {
namespace {

using Clock = std::chrono::steady_clock;

// Code page 932: "こんにちは" and "元気？／ＯＫ" (two rows).
const std::string SpeechLines = "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\r\n"
                                "\x8c\xb3\x8b\x43\x81\x48\x81\x5e\x82\x6e\x82\x6a\r\n";
// "Test 1" typed into the bottom box: six empty rows, then "Ｔｅｓｔ　１".
const std::string StoredLine = "\x81\x5e\x81\x5e\x81\x5e\x81\x5e\x81\x5e\x81\x5e"
                               "\x82\x73\x82\x85\x82\x93\x82\x94\x81\x40\x82\x50\r\n";

// The draws, in the order the session takes them:
//   0.9     the walking style (never used: the character only stands)
//   0.0     the first roll: speak
//   0.0     its pick: the date remark, two rows
//   0.1     ActAnim4: 13.6 s of ticks standing for the drag, the menu and the dialog, which
//           take about one second of running ticks (menus and dialogs stop the ticks)
//   0.0     speak; the character stays 159 px from the top and 160 px from the sides, so
//           no draw goes to a re-roll
//   0.9999  its pick: slot 6 of 3 remarks and 3 lines, the stored line
//   0.1...  standing again for the version dialog and the end
const std::string Draws = "0.9,0.0,0.0,0.1,0.0,0.9999,0.1,0.1";

using test::PrintTo;

struct SessionCase {
  const char* name;
  bool windowManager;
};

class AcceptanceTest : public XFixture, public ::testing::WithParamInterface<SessionCase> {
 protected:
  // Time since the start, for the record of how long the steps take.
  void Mark(const char* step) {
    std::cout << "  " << step << " at "
              << std::chrono::duration_cast<Millis>(Clock::now() - started_).count() << " ms\n";
  }
  bool Gone(const std::string& name) { return d_->findViewable(name).empty(); }
  // A dialog the menu opened, once it has the keyboard.
  xcb_window_t WaitFocusedDialog(const Program& p, const std::string& title) {
    const xcb_window_t w = WaitWindow(p, title);
    if (w != 0 && !WaitUntil([&] { return d_->inputFocus() == w; }, 5s))
      ADD_FAILURE() << title << " never gets the keyboard";
    return w;
  }

  Clock::time_point started_ = Clock::now();
};

TEST_P(AcceptanceTest, SessionFromStartToQuit) {
  const bool wm = GetParam().windowManager;
  StartX(wm);
  folder_.write("qv01.ini", "[INIDATA]\r\nSWP=of\r\nST=2\r\n");
  folder_.write("qv_s01.txt", SpeechLines);
  xdo_->move(500, 400);
  started_ = Clock::now();
  Program& p = Start(Draws);

  // 1. The character at the pointer, cut to a frame, without a taskbar entry.
  const xcb_window_t w = WaitWindow(p, "QUOVASK");
  ASSERT_NE(w, 0u) << "no character window";
  EXPECT_EQ(GeometryOf(w), (Box{500, 400, FrameSize, FrameSize}));
  EXPECT_FALSE(FramesWithOutline(ShapeOf(w)).empty()) << "the outline is no frame's";
  if (wm) {
    EXPECT_TRUE(WaitUntil([&] { return d_->hasNetWmState(w, "_NET_WM_STATE_SKIP_TASKBAR"); }))
        << "the window has a taskbar entry";
  }
  // The start counts itself and notes its time; every later write leaves these bytes alone.
  const std::string settings = folder_.read("qv01.ini");
  EXPECT_TRUE(std::regex_match(settings, std::regex("\\[INIDATA\\]\r\nSWP=of\r\nST=2\r\nKT=2\r\nTC=-?[0-9]+\r\n")))
      << settings;
  Mark("character shown");

  // 2. The date remark on the small balloon above it; a press closes it at once.
  xcb_window_t balloon = WaitWindow(p, "Form2", 5s);
  ASSERT_NE(balloon, 0u) << "no first balloon";
  EXPECT_EQ(GeometryOf(balloon), (Box{500 - 87, 400 - 122, BalloonWidth, BalloonHeight}));
  EXPECT_EQ(ShapeOf(balloon), BalloonOutline(Balloon::Small));
  PressOnFigure(balloon, 1);
  ASSERT_TRUE(WaitUntil([&] { return Gone("Form2"); }, 2s)) << "a press leaves the balloon open";
  Mark("first balloon closed");

  // 3. A drag while the character stands; without a window manager it moves itself.
  const Box before = GeometryOf(w);
  const auto [px, py] = InnerPixel(ShapeOf(w));
  const int sx = before.x + px, sy = before.y + py;
  const Box dragged{before.x - 150, before.y - 80, FrameSize, FrameSize};
  xdo_->move(sx, sy);
  xdo_->down(1);
  for (int i = 1; i <= 4; ++i) xdo_->move(sx - 150 * i / 4, sy - 80 * i / 4);
  EXPECT_TRUE(WaitUntil([&] { return GeometryOf(w) == dragged; }, 5s))
      << "dragged to " << GeometryOf(w).x << "," << GeometryOf(w).y;
  xdo_->up(1);
  EXPECT_EQ(GeometryOf(w), dragged) << "the window left its place at the release";
  EXPECT_TRUE(p.menuLines().empty()) << "a left press opened the menu";
  Mark("dragged");

  // 4. Always on top, on and off again, from the menu.
  const struct {
    const char* probe;  // what the menu shows before the choice
    bool above;         // after it
    std::string file;
  } toggles[] = {{"off", true, ReplaceOnce(settings, "SWP=of", "SWP=on")}, {"on", false, settings}};
  for (const auto& t : toggles) {
    SCOPED_TRACE(t.probe);
    ASSERT_TRUE(OpenMenu(p, w)) << "no menu";
    EXPECT_EQ(p.menuLines().back(), std::string("menu-shown always-on-top=") + t.probe + " entries=" + MenuEntries);
    xdo_->key("s");
    ASSERT_TRUE(WaitUntil([&] { return d_->popupMenus(p.pid()).size() == 2; })) << "no submenu";
    xdo_->key("Return");
    EXPECT_TRUE(WaitUntil([&] { return folder_.read("qv01.ini") == t.file; })) << folder_.read("qv01.ini");
    if (wm) {
      EXPECT_TRUE(WaitUntil([&] { return d_->hasNetWmState(w, "_NET_WM_STATE_ABOVE") == t.above; }));
    }
    EXPECT_TRUE(WaitUntil([&] { return d_->popupMenus(p.pid()).empty(); })) << "the menu stays open";
  }
  Mark("always on top toggled twice");

  // 5. A new speech line, typed into the bottom box and stored with 入　力.
  ASSERT_TRUE(OpenMenu(p, w));
  xdo_->key("i");
  const xcb_window_t input = WaitFocusedDialog(p, SpeechTitle);
  ASSERT_NE(input, 0u) << "no speech dialog";
  xdo_->type("Test 1");
  Click(input, StoreButton);
  EXPECT_TRUE(WaitUntil([&] { return folder_.read("qv_s01.txt") == SpeechLines + StoredLine; }))
      << "the speech file holds: " << folder_.read("qv_s01.txt");
  EXPECT_TRUE(WaitUntil([&] { return folder_.read("qv01.ini") == ReplaceOnce(settings, "ST=2", "ST=3"); }))
      << folder_.read("qv01.ini");
  // No window manager, no close box: send what a close box would.
  if (wm)
    xdo_->key("alt+F4");
  else
    d_->requestClose(input);
  ASSERT_TRUE(WaitUntil([&] { return Gone(SpeechTitle); })) << "the speech dialog does not close";
  EXPECT_TRUE(Gone("Form2")) << "the standing ran out before the steps were done";
  Mark("speech line stored");

  // 6. Once the standing is over, the stored line on the big balloon: seven rows.
  balloon = WaitWindow(p, "Form2", 20s);
  ASSERT_NE(balloon, 0u) << "no balloon after the standing";
  Mark("second balloon shown");
  EXPECT_EQ(GeometryOf(balloon), (Box{dragged.x - 87, dragged.y - 163, BalloonWidth, BalloonHeight}));
  const Mask big = BalloonOutline(Balloon::Big);
  EXPECT_EQ(ShapeOf(balloon), big) << "not the big balloon: the stored line was not picked";
  // The desktop shows through until the balloon has painted itself.
  const auto inner = InnerPixel(big);
  const int bx = inner.first, by = inner.second;  // plain names: a lambda may capture them
  const Box shot{dragged.x - 87 - 12, dragged.y - 163 - 12, BalloonWidth + 24, 163 + FrameSize + 24};
  EXPECT_TRUE(WaitUntil(
      [&] {
        const auto img = Screenshot(*x_, ScreenPath(std::string("acceptance-") + GetParam().name), shot);
        return img && img->at(bx + 12, by + 12) != 0x3a6ea5;
      },
      5s))
      << "the balloon is not drawn";
  PressOnFigure(balloon, 1);
  ASSERT_TRUE(WaitUntil([&] { return Gone("Form2"); }, 2s)) << "a press leaves the balloon open";

  // 7. The version dialog; Enter is its OK.
  ASSERT_TRUE(OpenMenu(p, w));
  xdo_->key("v");
  ASSERT_NE(WaitFocusedDialog(p, VersionTitle), 0u) << "no version dialog";
  xdo_->key("Return");
  EXPECT_TRUE(WaitUntil([&] { return Gone(VersionTitle); })) << "Enter leaves the version dialog open";
  EXPECT_EQ(p.out().find("open-site"), std::string::npos) << "Enter opened the site";

  // 8. 終了: status 0, and the files as the session left them.
  ASSERT_TRUE(OpenMenu(p, w));
  xdo_->key("x");
  ASSERT_TRUE(p.process().waitExit(5s)) << "still running after 終了";
  const int st = *p.process().status();
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "wait status " << st;
  Mark("ended");
  EXPECT_EQ(folder_.read("qv01.ini"), ReplaceOnce(settings, "ST=2", "ST=3"));
  EXPECT_EQ(folder_.read("qv_s01.txt"), SpeechLines + StoredLine);
}

INSTANTIATE_TEST_SUITE_P(X, AcceptanceTest,
                         ::testing::Values(SessionCase{"WindowManager", true}, SessionCase{"NoWindowManager", false}),
                         test::RowName);

}  // namespace
}  // namespace qv::xtest
