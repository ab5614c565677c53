// The menu's two dialogs on real windows, mostly under openbox. The speech input dialog:
// what a store writes, the solidus filter, the empty store, closing it (also where no
// window manager runs) and the character going on. The version dialog: its place and size,
// its keys, the clicks that open the site and those that do nothing. For both: the title
// bar hints with and without a window manager, and always on top.
#include <algorithm>

#include "buildinfo.h"
#include "x/xfixture.h"

namespace qv::xtest {
namespace {

using test::PrintTo;

// Wander, then three ActAnim4 rolls: 40.8 s of standing, longer than any case here.
const std::string StandLong = "0.9,0.1,0.1,0.1";

std::string Seps(int n) {
  std::string s;
  while (n-- > 0) s += RowSep;
  return s;
}

// The Motif window-manager hints: flags, functions, decorations, input mode, status.
constexpr std::uint32_t MwmHintsFunctions = 1, MwmHintsDecorations = 2;
constexpr std::uint32_t MwmFuncMove = 4, MwmFuncClose = 32;
constexpr std::uint32_t MwmDecorBorder = 2, MwmDecorTitle = 8, MwmDecorMenu = 16;

class DialogTest : public XFixture {
 protected:
  // The character at (40, 600), away from where both dialogs open; `settings` replaces the
  // starter settings file when given.
  void StartCharacter(const std::string& draws = StandLong, const std::string& settings = "",
                      bool windowManager = true) {
    StartX(windowManager);
    CopyStarterFiles();
    if (!settings.empty()) folder_.write("qv01.ini", settings);
    xdo_->move(40, 600);
    p_ = &Start(draws);
    character_ = WaitWindow(*p_, "QUOVASK");
    ASSERT_NE(character_, 0u) << "no character window";
    ini_ = folder_.read("qv01.ini");
    speech_ = folder_.read("qv_s01.txt");
  }

  // Chooses the menu item by its access key; the dialog's window once it has the keyboard.
  xcb_window_t OpenDialog(const char* key, const std::string& title) {
    if (!OpenMenu(*p_, character_)) {
      ADD_FAILURE() << "no menu";
      return 0;
    }
    xdo_->key(key);
    const xcb_window_t w = WaitWindow(*p_, title);
    if (w == 0)
      ADD_FAILURE() << "no window " << title;
    else if (!WaitUntil([&] { return d_->inputFocus() == w; }, 5s))
      ADD_FAILURE() << title << " never gets the keyboard";
    return w;
  }

  bool Gone(const std::string& title) { return d_->findViewable(title, p_->pid()).empty(); }
  // Closed, not merely hidden or iconified: the X window is destroyed.
  bool Destroyed(xcb_window_t w) { return !d_->geometry(w); }

  std::vector<std::string> SiteLines() const { return p_->outLines("open-site"); }

  Program* p_ = nullptr;
  xcb_window_t character_ = 0;
  std::string ini_, speech_;  // as the start left them
};

// --- the speech input dialog

// A key (by its name) or a text, typed in turn.
struct Input {
  enum Kind { Key, Text } kind;
  const char* what;
};

struct StoreCase {
  const char* name;
  bool clickTopBox;  // else the keys go where the focus starts
  std::vector<Input> input;
  std::string boxes;  // what the boxes hold, top to bottom, as the store button is pressed
  std::string line;   // what the store appends, without its CR LF
};

// The seven boxes as the test build reports them: all empty but `row`.
std::string OneBox(int row, const std::string& text) {
  std::string boxes;
  for (int r = 0; r < 7; ++r) boxes += "[" + (r == row ? text : std::string()) + "]";
  return boxes;
}

class SpeechStoreTest : public DialogTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(SpeechStoreTest, AppendsTheLineRaisesTheCountAndEmptiesTheBoxes) {
  const StoreCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartCharacter());
  ASSERT_NE(ini_.find("ST=4\r\n"), std::string::npos) << ini_;
  const xcb_window_t dlg = OpenDialog("i", SpeechTitle);
  ASSERT_NE(dlg, 0u);
  EXPECT_EQ(GeometryOf(dlg).w, 312);
  EXPECT_EQ(GeometryOf(dlg).h, 305);

  if (c.clickTopBox) Click(dlg, TopBox);
  for (const Input& in : c.input) {
    if (in.kind == Input::Key)
      xdo_->key(in.what);
    else
      xdo_->type(in.what);
  }
  Click(dlg, StoreButton);
  // The store drops any solidus itself: only the boxes show what the typing left.
  ASSERT_TRUE(WaitUntil([&] { return !p_->outLines("store-pressed").empty(); })) << "the store button took no press";
  EXPECT_EQ(p_->outLines("store-pressed").front(), "store-pressed boxes=" + c.boxes);
  std::string speech = speech_ + c.line + "\r\n";
  ASSERT_TRUE(WaitUntil([&] { return folder_.read("qv_s01.txt") == speech; }))
      << "the speech file ends with: " << folder_.read("qv_s01.txt").substr(speech_.size());
  ASSERT_TRUE(WaitUntil([&] { return folder_.read("qv01.ini") == ReplaceOnce(ini_, "ST=4\r\n", "ST=5\r\n"); }))
      << folder_.read("qv01.ini");

  // Every box was emptied: a letter in the top box alone makes a one-row line.
  Click(dlg, TopBox);
  xdo_->type("z");
  Click(dlg, StoreButton);
  speech += "\x82\x9a\r\n";  // "ｚ"
  EXPECT_TRUE(WaitUntil([&] { return folder_.read("qv_s01.txt") == speech; }))
      << "the speech file ends with: " << folder_.read("qv_s01.txt").substr(speech_.size());
  EXPECT_TRUE(WaitUntil([&] { return folder_.read("qv01.ini") == ReplaceOnce(ini_, "ST=4\r\n", "ST=6\r\n"); }))
      << folder_.read("qv01.ini");
  EXPECT_FALSE(Gone(SpeechTitle)) << "a store closed the dialog";
}

INSTANTIATE_TEST_SUITE_P(
    X, SpeechStoreTest,
    ::testing::Values(
        // Six empty rows above the bottom box, then "Ｈｉ　１２".
        StoreCase{"FocusStartsInTheBottomBox", false, {{Input::Text, "Hi 12"}}, OneBox(6, "Hi 12"),
                  Seps(6) + "\x82\x67\x82\x89\x81\x40\x82\x50\x82\x51"},
        // The tab order runs up the boxes: five empty rows, then "ｑ".
        StoreCase{"TabGoesToTheBoxAbove", false, {{Input::Key, "Tab"}, {Input::Text, "q"}}, OneBox(5, "q"),
                  Seps(5) + "\x82\x91"},
        // The "/" keystroke is undone, the letters around it stay: "ａｂ".
        StoreCase{"SlashKeystrokeIsUndone", true, {{Input::Text, "a/b"}}, OneBox(0, "ab"), "\x82\x81\x82\x82"},
        // The whole edit goes, here the replacing of the selected text, which stays: "ａｂ".
        StoreCase{"SlashOverTheSelectionIsUndone", true,
                  {{Input::Text, "ab"}, {Input::Key, "shift+Home"}, {Input::Text, "/"}}, OneBox(0, "ab"),
                  "\x82\x81\x82\x82"},
        // The same for the full-width solidus: "ｃｄ".
        StoreCase{"FullWidthSolidusOverTheSelectionIsUndone", true,
                  {{Input::Text, "ｃｄ"}, {Input::Key, "shift+Home"}, {Input::Text, "／"}}, OneBox(0, "ｃｄ"),
                  "\x82\x83\x82\x84"}),
    test::RowName);

class SpeechDialogTest : public DialogTest {};

TEST_F(SpeechDialogTest, EmptyStoreShowsTheMessageAndChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartCharacter());
  const xcb_window_t dlg = OpenDialog("i", SpeechTitle);
  ASSERT_NE(dlg, 0u);
  Click(dlg, StoreButton);

  // The message box carries the program's title, as the character window does.
  xcb_window_t box = 0;
  ASSERT_TRUE(WaitUntil([&] {
    for (xcb_window_t w : d_->findViewable("QUOVASK", p_->pid()))
      if (w != character_) box = w;
    return box != 0;
  })) << "no message box";
  ASSERT_TRUE(WaitUntil([&] { return d_->inputFocus() == box; }, 5s)) << "the message box never gets the keyboard";
  EXPECT_FALSE(Gone(SpeechTitle));
  xdo_->key("Return");
  EXPECT_TRUE(WaitUntil([&] { return Destroyed(box); })) << "Return leaves the message box open";
  EXPECT_TRUE(HoldsFor([&] { return !Gone(SpeechTitle) && d_->findViewable("QUOVASK", p_->pid()).size() == 1; }, 1s))
      << "the dialog closed with the message box, or another one came";
  EXPECT_EQ(folder_.read("qv_s01.txt"), speech_);
  EXPECT_EQ(folder_.read("qv01.ini"), ini_);
}

TEST_F(SpeechDialogTest, EnterAndEscDoNothing) {
  ASSERT_NO_FATAL_FAILURE(StartCharacter());
  const xcb_window_t dlg = OpenDialog("i", SpeechTitle);
  ASSERT_NE(dlg, 0u);
  xdo_->type("x");
  for (const char* key : {"Return", "Escape", "KP_Enter"}) xdo_->key(key);
  EXPECT_TRUE(HoldsFor([&] { return !Destroyed(dlg) && folder_.read("qv_s01.txt") == speech_; }, 1s))
      << "a key closed the dialog or stored";
  // The text is still in the bottom box: six empty rows, then "ｘ".
  Click(dlg, StoreButton);
  EXPECT_TRUE(WaitUntil([&] { return folder_.read("qv_s01.txt") == speech_ + Seps(6) + "\x82\x98\r\n"; }))
      << "the speech file ends with: " << folder_.read("qv_s01.txt").substr(speech_.size());
}

// Under a window manager Esc does nothing (above). Without one there is no close box, and
// the modal dialog would hold the character for good: there Esc closes it.
struct EscapeCase {
  const char* name;
  bool killWindowManager;  // else none ever ran
};

class SpeechEscapeTest : public DialogTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(SpeechEscapeTest, ClosesTheDialogWhereNoWindowManagerRuns) {
  const bool kill = GetParam().killWindowManager;
  ASSERT_NO_FATAL_FAILURE(StartCharacter(WalkDownRight, "", kill));
  const Box start = GeometryOf(character_);
  ASSERT_TRUE(WaitUntil([&] { return GeometryOf(character_).x > start.x; }, 3s)) << "the walk does not move";
  const xcb_window_t dlg = OpenDialog("i", SpeechTitle);
  ASSERT_NE(dlg, 0u);
  if (kill) {
    // It leaves its announcement on the root behind, naming a window that is gone.
    wm_.reset();
    ASSERT_FALSE(d_->atoms(d_->root(), "_NET_SUPPORTING_WM_CHECK").empty());
    ASSERT_TRUE(WaitUntil([&] { return d_->parent(dlg) == d_->root(); })) << "the dialog was not given back to the root";
    const Box g = GeometryOf(dlg);
    xdo_->move(g.x + g.w / 2, g.y + g.h / 2);  // the keyboard follows the pointer now
  }
  const Box held = GeometryOf(character_);
  xdo_->key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return Destroyed(dlg); })) << "Esc leaves the dialog open";
  EXPECT_TRUE(WaitUntil([&] { return GeometryOf(character_).x > held.x; }, 3s)) << "no tick after the dialog";
  EXPECT_FALSE(p_->process().exited());
  EXPECT_EQ(folder_.read("qv_s01.txt"), speech_);
}

INSTANTIATE_TEST_SUITE_P(X, SpeechEscapeTest,
                         ::testing::Values(EscapeCase{"NoWindowManager", false},
                                           EscapeCase{"WindowManagerGone", true}),
                         test::RowName);

struct CloseCase {
  const char* name;
  bool closeBox;  // else Alt+F4
};

class SpeechCloseTest : public DialogTest, public ::testing::WithParamInterface<CloseCase> {
 protected:
  // The close box: the rightmost button in the title bar of the window manager's frame.
  std::optional<Box> CloseBox(xcb_window_t client) {
    const Box c = GeometryOf(client);
    const xcb_window_t frame = d_->topLevelOf(client);
    std::optional<Box> best;
    for (xcb_window_t w : d_->allWindows()) {
      if (w == client || !d_->viewable(w) || d_->topLevelOf(w) != frame) continue;
      const auto b = d_->geometry(w);
      if (!b || b->y + b->h > c.y || b->w != b->h || b->w < 8 || b->w > 32) continue;
      if (!best || b->x > best->x) best = b;
    }
    return best;
  }
};

TEST_P(SpeechCloseTest, EndsTheDialogAndTheCharacterGoesOn) {
  ASSERT_NO_FATAL_FAILURE(StartCharacter(WalkDownRight));
  const Box start = GeometryOf(character_);
  ASSERT_TRUE(WaitUntil([&] { return GeometryOf(character_).x > start.x; }, 3s)) << "the walk does not move";
  const xcb_window_t dlg = OpenDialog("i", SpeechTitle);
  ASSERT_NE(dlg, 0u);
  const Box held = GeometryOf(character_);
  EXPECT_TRUE(HoldsFor([&] { return GeometryOf(character_) == held; }, 1500ms))
      << "the character walked while the dialog was open";

  if (GetParam().closeBox) {
    const std::vector<xcb_atom_t> actions = d_->atoms(dlg, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_NE(std::find(actions.begin(), actions.end(), d_->atom("_NET_WM_ACTION_CLOSE")), actions.end());
    const auto button = CloseBox(dlg);
    ASSERT_TRUE(button) << "no button in the title bar";
    xdo_->click(button->x + button->w / 2, button->y + button->h / 2);
  } else {
    xdo_->key("alt+F4");
  }
  EXPECT_TRUE(WaitUntil([&] { return Destroyed(dlg); })) << "the dialog stays open";
  EXPECT_TRUE(WaitUntil([&] { return GeometryOf(character_).x > held.x; }, 3s)) << "no tick after the dialog";
  EXPECT_FALSE(p_->process().exited());
  EXPECT_EQ(folder_.read("qv_s01.txt"), speech_);
  EXPECT_EQ(folder_.read("qv01.ini"), ini_);
}

INSTANTIATE_TEST_SUITE_P(X, SpeechCloseTest,
                         ::testing::Values(CloseCase{"CloseBox", true}, CloseCase{"AltF4", false}),
                         test::RowName);

// --- both dialogs

struct DialogCase {
  const char* name;
  const char* key;  // the menu item's access key
  const std::string* title;
};
const DialogCase Speech{"Speech", "i", &SpeechTitle};
const DialogCase Version{"Version", "v", &VersionTitle};

struct OnTopCase {
  DialogCase dialog;
  const char* swp;
  bool above;
};

void PrintTo(const OnTopCase& c, std::ostream* os) { *os << c.dialog.name << " SWP=" << c.swp; }

class DialogOnTopTest : public DialogTest, public ::testing::WithParamInterface<OnTopCase> {};

TEST_P(DialogOnTopTest, AboveOthersOnlyWhenAlwaysOnTop) {
  const OnTopCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartCharacter(StandLong, std::string("[INIDATA]\r\nSWP=") + c.swp + "\r\nST=4\r\n"));
  ASSERT_TRUE(WaitUntil([&] { return d_->hasNetWmState(character_, "_NET_WM_STATE_ABOVE") == c.above; }));
  const xcb_window_t dlg = OpenDialog(c.dialog.key, *c.dialog.title);
  ASSERT_NE(dlg, 0u);
  if (c.above)
    EXPECT_TRUE(WaitUntil([&] { return d_->hasNetWmState(dlg, "_NET_WM_STATE_ABOVE"); }, 3s));
  else
    EXPECT_TRUE(HoldsFor([&] { return !d_->hasNetWmState(dlg, "_NET_WM_STATE_ABOVE"); }, 1s));
}

INSTANTIATE_TEST_SUITE_P(X, DialogOnTopTest,
                         ::testing::Values(OnTopCase{Speech, "on", true}, OnTopCase{Speech, "of", false},
                                           OnTopCase{Version, "on", true}, OnTopCase{Version, "of", false}),
                         [](const auto& info) {
                           return std::string(info.param.dialog.name) + (info.param.above ? "On" : "Off");
                         });

struct HintsCase {
  const char* name;
  DialogCase dialog;
  bool windowManager;
  const char* swp;
  std::vector<std::uint32_t> motif;
};

// Neither dialog resizes, minimises or maximises; only the speech dialog has the window
// menu and the close box.
const std::vector<std::uint32_t> SpeechHints{MwmHintsFunctions | MwmHintsDecorations, MwmFuncMove | MwmFuncClose,
                                             MwmDecorBorder | MwmDecorTitle | MwmDecorMenu, 0, 0};
const std::vector<std::uint32_t> VersionHints{MwmHintsFunctions | MwmHintsDecorations, MwmFuncMove,
                                              MwmDecorBorder | MwmDecorTitle, 0, 0};

class DialogHintsTest : public DialogTest, public ::testing::WithParamInterface<HintsCase> {};

TEST_P(DialogHintsTest, TitleBarHintsFollowTheBorderStyle) {
  const HintsCase& c = GetParam();
  const bool onTop = std::string(c.swp) == "on";
  ASSERT_NO_FATAL_FAILURE(
      StartCharacter(StandLong, std::string("[INIDATA]\r\nSWP=") + c.swp + "\r\nST=4\r\n", c.windowManager));
  // With always on top Qt writes its own hints just after the map, and ours follow at once;
  // a read at the map may fall between the two.
  std::optional<FirstMaps> maps;
  if (!c.windowManager && !onTop) maps.emplace(x_->display(), std::vector<std::string>{"_MOTIF_WM_HINTS"});
  const xcb_window_t dlg = OpenDialog(c.dialog.key, *c.dialog.title);
  ASSERT_NE(dlg, 0u);

  // Qt writes its own hints again when always on top reaches the window.
  if (c.windowManager && onTop) {
    ASSERT_TRUE(WaitUntil([&] { return d_->hasNetWmState(dlg, "_NET_WM_STATE_ABOVE"); }));
  }
  EXPECT_TRUE(HoldsFor([&] { return d_->atoms(dlg, "_MOTIF_WM_HINTS") == c.motif; }, 1s))
      << ::testing::PrintToString(d_->atoms(dlg, "_MOTIF_WM_HINTS"));
  if (maps) {
    const auto first = maps->at(dlg, "_MOTIF_WM_HINTS");
    ASSERT_TRUE(first) << "its map went unseen";
    EXPECT_EQ(*first, c.motif) << "the hints at its first map";
  }

  // A dialog, of a fixed size.
  const std::vector<std::uint32_t> type = d_->atoms(dlg, "_NET_WM_WINDOW_TYPE");
  ASSERT_FALSE(type.empty());
  EXPECT_EQ(type[0], d_->atom("_NET_WM_WINDOW_TYPE_DIALOG"));
  const std::vector<std::uint32_t> size = d_->atoms(dlg, "WM_NORMAL_HINTS");  // flags, 4 unused, min, max, ...
  ASSERT_GE(size.size(), 9u);
  constexpr std::uint32_t PMinSize = 16, PMaxSize = 32;
  EXPECT_EQ(size[0] & (PMinSize | PMaxSize), PMinSize | PMaxSize);
  const Box g = GeometryOf(dlg);
  const auto w = static_cast<std::uint32_t>(g.w), h = static_cast<std::uint32_t>(g.h);
  EXPECT_EQ(std::vector<std::uint32_t>(size.begin() + 5, size.begin() + 9), (std::vector<std::uint32_t>{w, h, w, h}));
}

INSTANTIATE_TEST_SUITE_P(X, DialogHintsTest,
                         ::testing::Values(HintsCase{"Speech", Speech, true, "of", SpeechHints},
                                           HintsCase{"SpeechOnTop", Speech, true, "on", SpeechHints},
                                           HintsCase{"SpeechNoWindowManager", Speech, false, "of", SpeechHints},
                                           HintsCase{"SpeechNoWindowManagerOnTop", Speech, false, "on", SpeechHints},
                                           HintsCase{"Version", Version, true, "of", VersionHints},
                                           HintsCase{"VersionOnTop", Version, true, "on", VersionHints},
                                           HintsCase{"VersionNoWindowManager", Version, false, "of", VersionHints},
                                           HintsCase{"VersionNoWindowManagerOnTop", Version, false, "on", VersionHints}),
                         test::RowName);

struct IconCase {
  DialogCase dialog;
  bool programIcon;  // else no icon of its own
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << c.dialog.name; }

class DialogIconTest : public DialogTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(DialogIconTest, OnlyTheSpeechDialogTakesTheProgramIcon) {
  const IconCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartCharacter());
  const xcb_window_t dlg = OpenDialog(c.dialog.key, *c.dialog.title);
  ASSERT_NE(dlg, 0u);
  // The program's icon is the character window's. A window manager may give a window
  // without an icon a default one of its own, so only the match tells. (The first 1024
  // values: the size and most of the first picture.)
  const std::vector<std::uint32_t> programIcon = d_->atoms(character_, "_NET_WM_ICON");
  ASSERT_FALSE(programIcon.empty()) << "the character window has no icon";
  EXPECT_EQ(d_->atoms(dlg, "_NET_WM_ICON") == programIcon, c.programIcon);
}

INSTANTIATE_TEST_SUITE_P(X, DialogIconTest, ::testing::Values(IconCase{Speech, true}, IconCase{Version, false}),
                         [](const auto& info) { return std::string(info.param.dialog.name); });

// --- the version dialog

class VersionDialogTest : public DialogTest {};

TEST_F(VersionDialogTest, OpensCentredAtItsSize) {
  ASSERT_NO_FATAL_FAILURE(StartCharacter());
  const xcb_window_t dlg = OpenDialog("v", VersionTitle);
  ASSERT_NE(dlg, 0u);
  const Box g = GeometryOf(dlg);
  EXPECT_EQ(g.w, 323);
  EXPECT_EQ(g.h, 184);
  // The client lies below the centre by at most the frame's top: the title bar.
  const std::vector<std::uint32_t> extents = d_->atoms(dlg, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  ASSERT_EQ(extents.size(), 4u);
  const int top = static_cast<int>(extents[2]);
  const double cx = g.x + g.w / 2.0, cy = g.y + g.h / 2.0;
  EXPECT_NEAR(cx, 512, 3);
  EXPECT_GE(cy, 384 - 3);
  EXPECT_LE(cy, 384 + top + 3) << "title bar " << top;
  EXPECT_FALSE(d_->hasNetWmState(dlg, "_NET_WM_STATE_SKIP_TASKBAR"));
}

TEST_F(VersionDialogTest, EnterEscAndAltF4EachCloseIt) {
  ASSERT_NO_FATAL_FAILURE(StartCharacter());
  for (const char* key : {"Return", "Escape", "alt+F4"}) {
    SCOPED_TRACE(key);
    const xcb_window_t dlg = OpenDialog("v", VersionTitle);
    ASSERT_NE(dlg, 0u);
    xdo_->key(key);
    EXPECT_TRUE(WaitUntil([&] { return Destroyed(dlg); })) << key << " leaves the dialog open";
  }
  EXPECT_TRUE(SiteLines().empty());
  EXPECT_FALSE(p_->process().exited());
}

TEST_F(VersionDialogTest, ClicksOnLabelsIconAndLinesDoNothing) {
  ASSERT_NO_FATAL_FAILURE(StartCharacter());
  const xcb_window_t dlg = OpenDialog("v", VersionTitle);
  ASSERT_NE(dlg, 0u);
  // lblOS, Image1, lblTitle(0), lin(0), lblURL, lblCopyright.
  for (Spot s : {Spot{21, 53}, Spot{16, 24}, Spot{40, 24}, Spot{100, 72}, Spot{30, 92}, Spot{30, 125}}) Click(dlg, s);
  EXPECT_TRUE(HoldsFor([&] { return !Gone(VersionTitle) && SiteLines().empty(); }, 1s))
      << "a click closed the dialog or opened the site";
}

TEST_F(VersionDialogTest, SiteButtonAndLogoEachOpenTheSiteOnce) {
  ASSERT_NO_FATAL_FAILURE(StartCharacter());
  const xcb_window_t dlg = OpenDialog("v", VersionTitle);
  ASSERT_NE(dlg, 0u);
  const std::string opened = std::string("open-site ") + qv::build::SiteAddress;
  ASSERT_EQ(std::string(qv::build::SiteAddress).rfind("http", 0), 0u);

  Click(dlg, SiteButton);
  EXPECT_TRUE(WaitUntil([&] { return SiteLines().size() == 1; })) << "the site button opens nothing";
  Click(dlg, Logo);
  EXPECT_TRUE(WaitUntil([&] { return SiteLines().size() == 2; })) << "the logo opens nothing";
  EXPECT_TRUE(HoldsFor([&] { return !Gone(VersionTitle) && SiteLines().size() == 2; }, 1s))
      << "the dialog closed, or a click opened the site twice";
  EXPECT_EQ(SiteLines(), (std::vector<std::string>{opened, opened}));
}

}  // namespace
}  // namespace qv::xtest
