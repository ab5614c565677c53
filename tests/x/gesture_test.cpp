// The user's gestures on real windows: the menu and its commands, the middle button,
// dragging with and without a window manager, and the balloon.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "x/xfixture.h"

namespace qv::xtest {
namespace {

using test::PrintTo;

// Pixels of `box` (screen coordinates, both pictures are of the whole screen) that differ.
long Differing(const Image24& a, const Image24& b, const Box& box) {
  // Both loops are clipped to the box and to the smaller picture, so a box that hangs over the
  // screen's edge reads no pixel outside and one wholly outside gives 0. The sum works because
  // each comparison adds 0 or 1.
  long n = 0;
  for (int y = std::max(0, box.y); y < std::min({a.height, b.height, box.y + box.h}); ++y)
    for (int x = std::max(0, box.x); x < std::min({a.width, b.width, box.x + box.w}); ++x)
      n += a.at(x, y) != b.at(x, y);
  return n;
}

// StartCharacter sets program_, which Entries and ManagedWindows read, so it has to run before
// either of them.
class MenuTest : public XFixture {
 protected:
  // Starts under openbox with the pointer at (400, 300) and waits for the character.
  xcb_window_t StartCharacter(const std::string& draws) {
    StartX(true);
    // A test that wants its own settings writes qv01.ini before calling this; the starter files
    // are then left out, as they would replace it.
    if (!folder_.exists("qv01.ini")) CopyStarterFiles();
    // The pointer is placed before the start because the character's window opens where the
    // pointer is.
    xdo_->move(400, 300);
    program_ = &Start(draws);
    return WaitWindow(*program_, "QUOVASK");
  }

  // The entries of the menu named so, as it last opened, on the screen; `menu` is its window.
  std::vector<Box> Entries(const std::string& name, xcb_window_t menu) {
    // The space after the name keeps it from matching a longer name that begins the same way. The
    // last line is the one used, since every opening may have added another.
    const auto lines = program_->outLines("menu-items " + name + " ");
    if (lines.empty()) return {};
    const Box at = GeometryOf(menu);
    std::vector<Box> out;
    std::istringstream in(lines.back());
    std::string word;
    in >> word >> word;
    // The boxes are printed relative to the menu's window. With the menu at (410, 310), the word
    // "0,2,150,20" becomes the screen box 410,312,150,20. Reading stops at the first word that is
    // not four numbers.
    for (Box b; in >> word && std::sscanf(word.c_str(), "%d,%d,%d,%d", &b.x, &b.y, &b.w, &b.h) == 4;)
      out.push_back({at.x + b.x, at.y + b.y, b.w, b.h});
    return out;
  }
  // The program's viewable windows that the window manager handles: no menus.
  std::vector<xcb_window_t> ManagedWindows() {
    // Menus are override-redirect and drop out here. A window that names no process compares as an
    // empty optional and never equals the program's pid, so it drops out too.
    std::vector<xcb_window_t> out;
    for (xcb_window_t w : d_->allWindows())
      if (d_->viewable(w) && !d_->overrideRedirect(w) &&
          d_->pid(w) == std::optional<std::uint32_t>(static_cast<std::uint32_t>(program_->pid())))
        out.push_back(w);
    return out;
  }
  void ClickOn(const Box& b, int button) { xdo_->click(b.x + b.w / 2, b.y + b.h / 2, button); }

  Program* program_ = nullptr;
};

TEST_F(MenuTest, RightPressShowsFiveEntriesAndHoldsTheCharacterStill) {
  const xcb_window_t w = StartCharacter(WalkDownRight);
  ASSERT_NE(w, 0u);
  Program& p = *program_;
  const Box start = GeometryOf(w);
  // The walk must be seen to move first: a character that never walked would also pass the check
  // that the menu holds it still.
  ASSERT_TRUE(WaitUntil([&] { return GeometryOf(w).x > start.x; }, 3s)) << "the walk does not move";
  const std::string ini = folder_.read("qv01.ini"), speech = folder_.read("qv_s01.txt");

  ASSERT_TRUE(OpenMenu(p, w));
  // The whole list is compared, so a press that opened the menu twice fails here as well.
  EXPECT_EQ(p.menuLines(), std::vector<std::string>{"menu-shown always-on-top=off entries=" + MenuEntries});
  const auto popups = d_->popupMenus(p.pid());
  ASSERT_EQ(popups.size(), 1u);
  const Box menu = GeometryOf(popups[0]);
  const auto shown = Screenshot(*x_, ScreenPath("menu"));
  ASSERT_TRUE(shown);

  // No tick while the menu is open: neither a step nor a new frame.
  const Box held = GeometryOf(w);
  // Position alone would miss a frame change on the spot, so the outline is held against its first
  // state too.
  const Mask heldShape = ShapeOf(w);
  EXPECT_TRUE(HoldsFor([&] { return GeometryOf(w) == held && ShapeOf(w) == heldShape; }, 2s))
      << "the character went on while the menu was open";

  xdo_->key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return d_->popupMenus(p.pid()).empty(); })) << "Esc leaves the menu open";
  const auto closed = Screenshot(*x_, ScreenPath("menu-closed"));
  ASSERT_TRUE(closed);
  // The same screen area with and without the menu must differ in more than half its pixels: a
  // menu of 150 by 100 needs over 7500. A window that is mapped but never painted fails this. The
  // long operand keeps the product from being computed in int.
  EXPECT_GT(Differing(*shown, *closed, menu), long{menu.w} * menu.h / 2) << "the menu was not drawn";

  EXPECT_TRUE(WaitUntil([&] { return GeometryOf(w).x > held.x; }, 3s)) << "the walk does not go on after Esc";
  EXPECT_EQ(folder_.read("qv01.ini"), ini);
  EXPECT_EQ(folder_.read("qv_s01.txt"), speech);
}

TEST_F(MenuTest, AlwaysOnTopTogglesTheWindowAndStoresTheChoice) {
  // Written before StartCharacter, which then copies no starter files. The extra keys are there to
  // show that a toggle rewrites only the SWP line.
  folder_.write("qv01.ini", "[INIDATA]\r\nSWP=of\r\nST=4\r\nKT=9\r\nTC=5\r\n");
  const xcb_window_t w = StartCharacter(StandStill);
  ASSERT_NE(w, 0u);
  Program& p = *program_;
  // The taskbar state shows that the window manager has dealt with the window. Without this wait
  // the next check could pass merely because no state was set yet.
  ASSERT_TRUE(WaitUntil([&] { return d_->hasNetWmState(w, "_NET_WM_STATE_SKIP_TASKBAR"); }));
  ASSERT_FALSE(d_->hasNetWmState(w, "_NET_WM_STATE_ABOVE"));
  // Read after the start, so that whatever the start itself writes belongs to the expected text.
  const std::string started = folder_.read("qv01.ini");

  // The steps depend on their order: the second begins with the choice the first one stored, and
  // must bring the file back to exactly what it was.
  const struct {
    const char* probe;  // what the menu shows before the choice
    bool above;         // after it
    std::string file;
  } steps[] = {
      {"off", true, ReplaceOnce(started, "SWP=of", "SWP=on")},
      {"on", false, started},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.probe);
    ASSERT_TRUE(OpenMenu(p, w));
    EXPECT_EQ(p.menuLines().back(), std::string("menu-shown always-on-top=") + step.probe + " entries=" + MenuEntries);
    xdo_->key("s");
    // Two popups are the menu and its submenu. Return sent before the submenu is up would go to
    // the wrong menu.
    ASSERT_TRUE(WaitUntil([&] { return d_->popupMenus(p.pid()).size() == 2; })) << "no submenu";
    xdo_->key("Return");
    EXPECT_TRUE(WaitUntil([&] { return d_->hasNetWmState(w, "_NET_WM_STATE_ABOVE") == step.above; }));
    EXPECT_TRUE(WaitUntil([&] { return folder_.read("qv01.ini") == step.file; })) << folder_.read("qv01.ini");
    // Both popups must be gone before the next round, which counts popups again from a fresh
    // opening.
    EXPECT_TRUE(WaitUntil([&] { return d_->popupMenus(p.pid()).empty(); }));
    EXPECT_FALSE(FramesWithOutline(ShapeOf(w)).empty()) << "the toggle lost the outline";
    EXPECT_TRUE(d_->hasNetWmState(w, "_NET_WM_STATE_SKIP_TASKBAR")) << "the toggle brought a taskbar entry";
  }
}

TEST_F(MenuTest, QuitEndsAtOnceAndLeavesBothFiles) {
  const xcb_window_t w = StartCharacter(StandStill);
  ASSERT_NE(w, 0u);
  Program& p = *program_;
  const std::string ini = folder_.read("qv01.ini"), speech = folder_.read("qv_s01.txt");

  ASSERT_TRUE(OpenMenu(p, w));
  xdo_->key("x");
  ASSERT_TRUE(p.process().waitExit(5s)) << "still running after 終了";
  const int st = *p.process().status();
  // The status is the raw wait status, so a death by signal has to be told apart from an exit with
  // code 0.
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(folder_.read("qv01.ini"), ini);
  EXPECT_EQ(folder_.read("qv_s01.txt"), speech);

  // The X server, the window manager and the files are still in place, so only the program is
  // started again, in the folder the first run left.
  Program& again = Start(StandStill);
  EXPECT_NE(WaitWindow(again, "QUOVASK"), 0u) << "no start after quitting";
}

struct MenuButtonCase {
  const char* name;
  // X button numbers: 1 is left, 2 middle, 3 right.
  int button;
};

class MenuButtonTest : public MenuTest, public ::testing::WithParamInterface<MenuButtonCase> {};

// Only the left button chooses; a stray right click on "終了(&X)" must not end the program.
TEST_P(MenuButtonTest, ClickOnEachEntryRunsNothing) {
  const int button = GetParam().button;
  const xcb_window_t w = StartCharacter(StandStill);
  ASSERT_NE(w, 0u);
  Program& p = *program_;
  const std::string ini = folder_.read("qv01.ini");
  ASSERT_TRUE(OpenMenu(p, w));
  const xcb_window_t menu = d_->popupMenus(p.pid()).at(0);
  const std::vector<Box> entries = Entries("mnuFile", menu);  // 設定, セリフ入力, バージョン, separator, 終了
  ASSERT_EQ(entries.size(), 5u);
  // Each command would leave a different trace: quitting ends the process, a dialog adds a second
  // managed window, and the toggle changes the window state and the file. The menu must also stay
  // open, or the clicks that follow would land on nothing.
  const auto nothingRan = [&] {
    return !p.process().exited() && !d_->popupMenus(p.pid()).empty() && ManagedWindows() == std::vector{w} &&
           !d_->hasNetWmState(w, "_NET_WM_STATE_ABOVE") && folder_.read("qv01.ini") == ini;
  };

  // "設定(&S)" opens its submenu while the pointer rests on it; then its one command.
  xdo_->move(entries[0].x + entries[0].w / 2, entries[0].y + entries[0].h / 2);
  ASSERT_TRUE(WaitUntil([&] { return d_->popupMenus(p.pid()).size() == 2; })) << "no submenu";
  ClickOn(entries[0], button);
  ASSERT_TRUE(HoldsFor(nothingRan, 700ms)) << "the click on 設定 ran something";
  // The submenu is whichever popup is not the menu found earlier; the order of the list is not
  // relied on.
  xcb_window_t submenu = 0;
  for (xcb_window_t m : d_->popupMenus(p.pid()))
    if (m != menu) submenu = m;
  const std::vector<Box> always = Entries("mnuSet", submenu);
  ASSERT_EQ(always.size(), 1u);
  ClickOn(always[0], button);
  ASSERT_TRUE(HoldsFor(nothingRan, 700ms)) << "the click on 常に前面で表示 ran it";

  // Entry 0 was clicked above while its submenu was open. Entry 3 is the separator, and quitting
  // comes last.
  for (std::size_t i = 1; i < entries.size(); ++i) {
    ClickOn(entries[i], button);
    ASSERT_TRUE(HoldsFor(nothingRan, 700ms)) << "the click on entry " << i << " ran something";
  }

  // The places were right and the left button still chooses.
  ClickOn(entries[2], 1);
  EXPECT_NE(WaitWindow(p, VersionTitle), 0u) << "a left click on バージョン opens nothing";
}

INSTANTIATE_TEST_SUITE_P(X, MenuButtonTest,
                         ::testing::Values(MenuButtonCase{"Right", 3}, MenuButtonCase{"Middle", 2}),
                         test::RowName);

TEST_F(MenuTest, MiddlePressDoesNothing) {
  const xcb_window_t w = StartCharacter(StandStill);
  ASSERT_NE(w, 0u);
  Program& p = *program_;
  const Box g = GeometryOf(w);
  PressOnFigure(w, 2);
  EXPECT_TRUE(HoldsFor(
      [&] {
        return p.menuLines().empty() && d_->popupMenus(p.pid()).empty() && !p.process().exited() && GeometryOf(w) == g;
      },
      1500ms));
  EXPECT_TRUE(OpenMenu(p, w)) << "the same place takes no right press either";
}

// --- dragging

struct DragCase {
  const char* name;
  bool windowManager;
  int dx, dy;         // the pointer's way; it stops at the screen's edge
  bool pastLeftEdge;  // the window ends at x < 0 and the next tick puts it at 0
};

class DragTest : public XFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, LeftDragMovesTheWindow) {
  const DragCase& c = GetParam();
  StartX(c.windowManager);
  CopyStarterFiles();
  xdo_->move(400, 300);
  Program& p = Start(StandStill);
  const xcb_window_t w = WaitWindow(p, "QUOVASK");
  ASSERT_NE(w, 0u);
  const Box g0 = GeometryOf(w);
  // The window is cut to the figure's outline, so the press has to land on a pixel inside it; px
  // and py are relative to the window.
  const auto [px, py] = InnerPixel(ShapeOf(w));
  const int sx = g0.x + px, sy = g0.y + py;
  // With the window at x 400 and px 30, the press is at 430. A way of 200 ends at 630 and puts the
  // window at 600. A way of -1000 is stopped at pointer x 0, which puts the window at -30.
  const int ex = std::max(0, sx + c.dx), ey = sy + c.dy;
  const Box target{ex - px, ey - py, g0.w, g0.h};
  // Checks the case against the real outline: if the grabbed pixel were in column 0, the window
  // would stop at 0 and never pass the edge.
  ASSERT_EQ(target.x < 0, c.pastLeftEdge);

  xdo_->move(sx, sy);
  xdo_->down(1);
  // Four moves with the button held, as a hand would make them; the last one lands exactly on the
  // end point despite the integer division.
  for (int i = 1; i <= 4; ++i) xdo_->move(sx + (ex - sx) * i / 4, sy + (ey - sy) * i / 4);
  // Past the edge a tick may already have pulled the window back, so its place under the held
  // button is not waited for there.
  if (!c.pastLeftEdge) {
    EXPECT_TRUE(WaitUntil([&] { return GeometryOf(w) == target; }, 5s))
        << "at " << GeometryOf(w).x << "," << GeometryOf(w).y;
  }
  xdo_->up(1);

  if (c.pastLeftEdge) {
    // Only x is corrected; the height the drag reached must stay.
    EXPECT_TRUE(WaitUntil([&] { return GeometryOf(w).x == 0 && GeometryOf(w).y == target.y; }, 3s))
        << "at " << GeometryOf(w).x << "," << GeometryOf(w).y;
  } else {
    EXPECT_TRUE(HoldsFor([&] { return GeometryOf(w) == target; }, 1s))
        << "the window left the place the drag put it: " << GeometryOf(w).x << "," << GeometryOf(w).y;
  }
  EXPECT_TRUE(p.menuLines().empty());
}

INSTANTIATE_TEST_SUITE_P(X, DragTest,
                         ::testing::Values(DragCase{"WindowManager", true, 200, 100, false},
                                           DragCase{"NoWindowManager", false, 200, 100, false},
                                           DragCase{"WindowManagerPastLeftEdge", true, -1000, 50, true},
                                           DragCase{"NoWindowManagerPastLeftEdge", false, -1000, 50, true}),
                         test::RowName);

// --- the balloon

class BalloonTest : public XFixture {
 protected:
  // Speaks at the second tick with the pointer at (400, 400); after the balloon a walk of
  // one pixel down and right per tick, which shows whether ticks run under the balloon.
  void OpenBalloon(const std::string& settings = "") {
    StartX(true);
    CopyStarterFiles();
    // Has to follow the copying of the starter files, which would otherwise overwrite these
    // settings.
    if (!settings.empty()) folder_.write("qv01.ini", settings);
    xdo_->move(400, 400);
    program_ = &Start(SpeakDate + ",0.5,0.99,0.99,0.99");
    character_ = WaitWindow(*program_, "QUOVASK");
    ASSERT_NE(character_, 0u);
    balloon_ = WaitWindow(*program_, "Form2", 5s);
    ASSERT_NE(balloon_, 0u) << "no balloon";
  }
  // Looks for viewable windows only, so a balloon that is merely hidden counts as gone too.
  bool BalloonGone() { return d_->findViewable("Form2").empty(); }

  Program* program_ = nullptr;
  xcb_window_t character_ = 0, balloon_ = 0;
};

TEST_F(BalloonTest, OpensAboveTheCharacterCutToTheSmallBalloonAndClosesOnAPress) {
  OpenBalloon();
  const Box c = GeometryOf(character_);
  EXPECT_EQ(c, (Box{400, 400, FrameSize, FrameSize}));
  // For a character at (400, 400) this puts the balloon's corner at (313, 278).
  EXPECT_EQ(GeometryOf(balloon_), (Box{c.x - 87, c.y - 122, BalloonWidth, BalloonHeight}));
  // An undecoded picture would give an empty outline, and the comparison below would then say
  // nothing about the balloon.
  ASSERT_GT(BalloonOutline(Balloon::Small).count(), 0) << "the small balloon picture does not decode";
  EXPECT_EQ(ShapeOf(balloon_), BalloonOutline(Balloon::Small))
      << "the two-row date remark is not on the small balloon";
  EXPECT_FALSE(d_->hasNetWmState(balloon_, "_NET_WM_STATE_ABOVE"));

  const std::filesystem::path shot = ScreenPath("balloon");
  // The balloon and the character together with 12 pixels around them: the picture starts at (301,
  // 266) and its height runs from the balloon's top to the character's bottom, plus both margins.
  ASSERT_TRUE(Screenshot(*x_, shot, Box{c.x - 87 - 12, c.y - 122 - 12, BalloonWidth + 24, 122 + FrameSize + 24}));
  // The picture in the source tree is replaced only on request; an ordinary run leaves the tree as
  // it is.
  if (const char* docs = std::getenv("QV_WRITE_DOCS"); docs && std::string(docs) == "1")
    std::filesystem::copy_file(shot, test::SourceRoot() / "docs/balloon.png",
                               std::filesystem::copy_options::overwrite_existing);

  PressOnFigure(balloon_, 1);
  EXPECT_TRUE(WaitUntil([&] { return BalloonGone(); }, 2s)) << "a press leaves the balloon open";
  EXPECT_TRUE(program_->menuLines().empty());
  EXPECT_FALSE(program_->process().exited());
  EXPECT_TRUE(WaitUntil([&] { return GeometryOf(character_).x > c.x; }, 3s)) << "no tick after the balloon";
}

TEST_F(BalloonTest, CountdownClosesItWhileTheCharacterStands) {
  OpenBalloon();
  const Box c = GeometryOf(character_);
  // The character would walk at its next tick, so standing for 2 s shows that no tick runs while
  // the balloon is open.
  EXPECT_TRUE(HoldsFor([&] { return !BalloonGone() && GeometryOf(character_) == c; }, 2s))
      << "the character moved under its balloon, or the balloon closed early";
  EXPECT_TRUE(WaitUntil([&] { return BalloonGone(); }, 15s)) << "the countdown does not close the balloon";
  EXPECT_FALSE(program_->process().exited());
  EXPECT_TRUE(WaitUntil([&] { return GeometryOf(character_).x > c.x; }, 3s)) << "no tick after the balloon";
}

TEST_F(BalloonTest, NoKeyClosesOrChangesIt) {
  OpenBalloon();
  // It takes the keyboard as it pops up, while the user may be typing elsewhere.
  ASSERT_TRUE(WaitUntil([&] { return d_->inputFocus() == balloon_; }, 5s)) << "the keys would not reach the balloon";
  const Box place = GeometryOf(balloon_);
  const Mask shape = ShapeOf(balloon_);
  for (const char* key : {"Escape", "Return", "KP_Enter", "space", "Tab", "Down", "a", "ctrl+w"}) xdo_->key(key);
  EXPECT_TRUE(HoldsFor([&] { return !BalloonGone() && GeometryOf(balloon_) == place && ShapeOf(balloon_) == shape; }, 1s))
      << "a key closed, moved or reshaped the balloon";
}

TEST_F(BalloonTest, StandsAboveATopmostCharacterAndKeepsItsOutline) {
  OpenBalloon("[INIDATA]\r\nSWP=on\r\nST=4\r\n");
  ASSERT_TRUE(d_->hasNetWmState(character_, "_NET_WM_STATE_ABOVE"));
  // Both windows are topmost here, so that state alone does not settle which of them covers the
  // other.
  EXPECT_TRUE(WaitUntil([&] { return d_->stackedAbove(balloon_, character_); }, 2s));
  EXPECT_TRUE(WaitUntil([&] { return ShapeOf(balloon_) == BalloonOutline(Balloon::Small); }, 1s))
      << "the topmost balloon is not cut to its picture";
  // The right button, because on the character it opens the menu; on the balloon it may only close
  // it.
  PressOnFigure(balloon_, 3);
  EXPECT_TRUE(WaitUntil([&] { return BalloonGone(); }, 2s)) << "a right press leaves the balloon open";
  EXPECT_TRUE(program_->menuLines().empty()) << "a press on the balloon opened the menu";
}

}  // namespace
}  // namespace qv::xtest
