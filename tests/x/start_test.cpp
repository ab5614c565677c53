// The program's start as X sees it: where its window appears and how it is cut, what the
// start does to the settings file, the single instance, the always-on-top start value,
// the start without a display, and the wandering that never leaves the screen.
#include <sys/wait.h>

#include <algorithm>
#include <optional>
#include <regex>

#include "common/settings.h"
#include "x/xfixture.h"

namespace qv::xtest {
namespace {

using test::PrintTo;

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// --- the window at start

class StartTest : public XFixture {};

TEST_F(StartTest, FigureAppearsAtThePointerCutToItsFrame) {
  StartX(true);
  CopyStarterFiles();
  xdo_->move(400, 300);
  Program& p = Start(StandStill);
  const xcb_window_t w = WaitWindow(p, "QUOVASK");
  ASSERT_NE(w, 0u) << "no character window";

  EXPECT_EQ(GeometryOf(w), (Box{400, 300, FrameSize, FrameSize}));
  // Frame 32 until the first tick, which starts ActAnim4 on slot 43.
  const std::vector<int> first = FramesWithOutline(ShapeOf(w));
  EXPECT_TRUE(Contains(first, StandingFrame) || Contains(first, 43)) << "first outline matches " << first.size() << " frames";
  EXPECT_TRUE(HoldsFor([&] { return !FramesWithOutline(ShapeOf(w)).empty(); }, 1s)) << "an outline that is no frame's";
  EXPECT_TRUE(WaitUntil([&] { return d_->hasNetWmState(w, "_NET_WM_STATE_SKIP_TASKBAR"); }))
      << "the window has a taskbar entry";

  // Pixel (0, 0) is cut away: a right press there reaches what lies beneath.
  ASSERT_FALSE(FrameOutline(StandingFrame).value_or(Mask{}).at(0, 0));
  xdo_->click(400, 300, 3);
  EXPECT_TRUE(HoldsFor([&] { return p.menuLines().empty(); }, 1s)) << "the cut-away corner opened the menu";
  EXPECT_TRUE(OpenMenu(p, w)) << "a press on the figure opens no menu";
}

TEST_F(StartTest, WithoutWindowManagerTheFigureStillStandsAtThePointer) {
  StartX(false);
  xdo_->move(600, 500);
  Program& p = Start(StandStill);
  const xcb_window_t w = WaitWindow(p, "QUOVASK");
  ASSERT_NE(w, 0u);
  EXPECT_EQ(GeometryOf(w), (Box{600, 500, FrameSize, FrameSize}));
  EXPECT_FALSE(FramesWithOutline(ShapeOf(w)).empty());
}

// --- no taskbar or pager entry

struct TaskbarCase {
  const char* name;
  bool windowManager;
};

class TaskbarTest : public XFixture, public ::testing::WithParamInterface<TaskbarCase> {
 protected:
  bool Skips(const std::vector<xcb_atom_t>& states) {
    const auto has = [&](const char* s) { return std::find(states.begin(), states.end(), d_->atom(s)) != states.end(); };
    return has("_NET_WM_STATE_SKIP_TASKBAR") && has("_NET_WM_STATE_SKIP_PAGER");
  }
};

// A panel lists a window the moment it is mapped, so the states must be there before.
TEST_P(TaskbarTest, CharacterAndBalloonSkipTaskbarAndPagerFromTheirFirstMap) {
  const bool wm = GetParam().windowManager;
  StartX(wm);
  CopyStarterFiles();
  std::optional<FirstMaps> maps;
  if (!wm) maps.emplace(x_->display(), std::vector<std::string>{"_NET_WM_STATE"});
  xdo_->move(400, 400);
  Program& p = Start(SpeakDate + "," + StandStill);
  const xcb_window_t character = WaitWindow(p, "QUOVASK");
  ASSERT_NE(character, 0u);
  const xcb_window_t balloon = WaitWindow(p, "Form2", 5s);
  ASSERT_NE(balloon, 0u) << "no balloon";

  for (const auto& [name, w] : {std::pair{"character", character}, std::pair{"balloon", balloon}}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(WaitUntil([&] { return Skips(d_->atoms(w, "_NET_WM_STATE")); }, 2s));
    if (maps) {
      const auto first = maps->at(w, "_NET_WM_STATE");
      ASSERT_TRUE(first) << "its map went unseen";
      EXPECT_TRUE(Skips(*first)) << "mapped before it asked to skip the taskbar";
    }
  }

  // Qt writes the state again as the flags change; the skip states stay.
  PressOnFigure(balloon, 1);
  ASSERT_TRUE(WaitUntil([&] { return d_->findViewable("Form2").empty(); }));
  const struct {
    const char* stored;
    bool above;
  } toggles[] = {{"SWP=on", true}, {"SWP=of", false}};
  for (const auto& toggle : toggles) {
    SCOPED_TRACE(toggle.stored);
    ASSERT_TRUE(OpenMenu(p, character));
    xdo_->key("s");
    ASSERT_TRUE(WaitUntil([&] { return d_->popupMenus(p.pid()).size() == 2; })) << "no submenu";
    xdo_->key("Return");
    ASSERT_TRUE(WaitUntil([&] { return folder_.read("qv01.ini").find(toggle.stored) != std::string::npos; }));
    if (wm) {
      EXPECT_TRUE(WaitUntil([&] { return d_->hasNetWmState(character, "_NET_WM_STATE_ABOVE") == toggle.above; }));
    }
    EXPECT_TRUE(HoldsFor([&] { return Skips(d_->atoms(character, "_NET_WM_STATE")); }, 500ms));
  }
}

INSTANTIATE_TEST_SUITE_P(X, TaskbarTest,
                         ::testing::Values(TaskbarCase{"WindowManager", true}, TaskbarCase{"NoWindowManager", false}),
                         test::RowName);

// --- the settings file

struct FileCase {
  const char* name;
  std::optional<std::string> before;  // no file when unset
  std::string after;                  // "{TC}" stands for the start's tick count
};

class StartFileTest : public XFixture, public ::testing::WithParamInterface<FileCase> {};

TEST_P(StartFileTest, RaisesLaunchCountAndRecordsStartTime) {
  const FileCase& c = GetParam();
  StartX(false);
  if (c.before) folder_.write("qv01.ini", *c.before);
  Program& p = Start(StandStill);
  ASSERT_NE(WaitWindow(p, "QUOVASK"), 0u);

  const std::string tc = SettingsFile(folder_.appDir()).readString(KeyTC, "", 64);
  EXPECT_TRUE(std::regex_match(tc, std::regex("-?[0-9]+"))) << "TC=" << tc;
  EXPECT_EQ(folder_.read("qv01.ini"), ReplaceOnce(c.after, "{TC}", tc));
}

INSTANTIATE_TEST_SUITE_P(
    X, StartFileTest,
    ::testing::Values(FileCase{"NoFile", std::nullopt, "[INIDATA]\r\nKT=2\r\nTC={TC}\r\n"},
                      FileCase{"KeepsEveryOtherByte",
                               "; kept\r\n[OTHER]\r\nKT=7\r\n\r\n[INIDATA]\r\nSWP=of\r\nKT=41\r\nTC=123\r\nST=4\r\n",
                               "; kept\r\n[OTHER]\r\nKT=7\r\n\r\n[INIDATA]\r\nSWP=of\r\nKT=42\r\nTC={TC}\r\nST=4\r\n"}),
    test::RowName);

// --- one instance at a time

TEST_F(StartTest, SecondStartEndsAtOnceAndAStaleLockDoesNotBlock) {
  StartX(false);
  CopyStarterFiles();
  Program& first = Start(StandStill);
  ASSERT_NE(WaitWindow(first, "QUOVASK"), 0u);
  const std::string settings = folder_.read("qv01.ini");

  Program& second = Start(StandStill);
  ASSERT_TRUE(second.process().waitExit()) << "the second instance keeps running";
  EXPECT_TRUE(WIFEXITED(*second.process().status()) && WEXITSTATUS(*second.process().status()) == 0);
  EXPECT_EQ(d_->findViewable("QUOVASK").size(), 1u);
  EXPECT_EQ(folder_.read("qv01.ini"), settings) << "the second instance touched KT or TC";

  first.process().kill();  // leaves its lock file behind
  Program& third = Start(StandStill);
  EXPECT_NE(WaitWindow(third, "QUOVASK"), 0u) << "a dead instance's lock blocks the start";
  EXPECT_FALSE(third.process().exited());
  EXPECT_EQ(SettingsFile(folder_.appDir()).readInt(KeyKT, 0), 3);
}

// --- always on top from the settings file

struct SwpCase {
  const char* name;
  std::optional<std::string> swp;  // no key when unset
  bool above;
};

class StartSwpTest : public XFixture, public ::testing::WithParamInterface<SwpCase> {};

TEST_P(StartSwpTest, AboveFromTheStartOnlyForOn) {
  const SwpCase& c = GetParam();
  StartX(true);
  folder_.write("qv01.ini", "[INIDATA]\r\n" + (c.swp ? "SWP=" + *c.swp + "\r\n" : std::string()) + "ST=1\r\n");
  Program& p = Start(StandStill);
  const xcb_window_t w = WaitWindow(p, "QUOVASK");
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(WaitUntil([&] { return !FramesWithOutline(ShapeOf(w)).empty(); }, 1s)) << "not cut to a frame";
  EXPECT_TRUE(WaitUntil([&] { return d_->hasNetWmState(w, "_NET_WM_STATE_SKIP_TASKBAR"); }))
      << "the window has a taskbar entry";
  // The window manager has handled the requests of the start by now.
  EXPECT_EQ(d_->hasNetWmState(w, "_NET_WM_STATE_ABOVE"), c.above);

  ASSERT_TRUE(OpenMenu(p, w));
  EXPECT_EQ(p.menuLines().back(),
            std::string("menu-shown always-on-top=") + (c.above ? "on" : "off") + " entries=" + MenuEntries);
  xdo_->key("Escape");
}

INSTANTIATE_TEST_SUITE_P(X, StartSwpTest,
                         ::testing::Values(SwpCase{"On", "on", true}, SwpCase{"LongerOn", "onward", true},
                                           SwpCase{"Of", "of", false}, SwpCase{"UpperCase", "ON", false},
                                           SwpCase{"Missing", std::nullopt, false}),
                         test::RowName);

// --- no display

struct NoDisplayCase {
  const char* name;
  const char* display;  // "" unsets DISPLAY
};

class NoDisplayTest : public XFixture, public ::testing::WithParamInterface<NoDisplayCase> {};

TEST_P(NoDisplayTest, EndsWithStatusOneAndOneLine) {
  const std::string display = GetParam().display;
  if (!display.empty()) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    const bool served = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    ASSERT_FALSE(served) << display << " is served after all";
  }
  Program& p = Start(StandStill, "1", display);
  ASSERT_TRUE(p.process().waitExit());
  const int st = *p.process().status();
  ASSERT_TRUE(WIFEXITED(st)) << "ended by signal " << WTERMSIG(st) << (WCOREDUMP(st) ? " with a core dump" : "");
  EXPECT_EQ(WEXITSTATUS(st), 1);
  const std::string err = p.err();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_FALSE(folder_.exists("qv01.ini")) << "settings written without a window";
}

INSTANTIATE_TEST_SUITE_P(X, NoDisplayTest,
                         ::testing::Values(NoDisplayCase{"Unset", ""}, NoDisplayCase{"NobodyServes", ":64999"}),
                         test::RowName);

// --- wandering near the corner

struct WanderCase {
  const char* name;
  std::string draws;  // the style and the first walk, towards the corner
  const char* seed;   // what follows
};

class WanderTest : public XFixture, public ::testing::WithParamInterface<WanderCase> {};

TEST_P(WanderTest, MovesAndNeverLeavesTheScreen) {
  const WanderCase& c = GetParam();
  StartX(true);
  CopyStarterFiles();
  xdo_->move(985, 730);
  Program& p = Start(c.draws, c.seed);
  const xcb_window_t w = WaitWindow(p, "QUOVASK");
  ASSERT_NE(w, 0u);
  const Box start = GeometryOf(w);
  EXPECT_EQ(start, (Box{985, 730, FrameSize, FrameSize}));

  bool moved = false;
  EXPECT_TRUE(HoldsFor(
      [&] {
        const Box g = GeometryOf(w);
        moved = moved || g.x != start.x || g.y != start.y;
        return g.x >= 0 && g.y >= 0 && g.x + g.w <= 1024 && g.y + g.h <= 768;
      },
      6s))
      << "the window went off the screen";
  EXPECT_TRUE(moved);
}

INSTANTIATE_TEST_SUITE_P(X, WanderTest,
                         ::testing::Values(
                             // Chase, the pointer at the window's corner: 4.5 px down-right per tick; then seed 7.
                             WanderCase{"Chase", "0.0,0.5,0.5,0.5,0.5", "7"},
                             // Wander: one pixel down and right per tick; then seed 11.
                             WanderCase{"Wander", "0.9,0.5,0.5,0.99,0.99", "11"}),
                         test::RowName);

}  // namespace
}  // namespace qv::xtest
