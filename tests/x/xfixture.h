#pragma once
// The fixture of every real-window test: its own X server (and window manager), its own
// program folder and runtime folder, and the program runs it started.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "balloon/layout.h"
#include "character/frameset.h"
#include "support/source_root.h"
#include "support/named_rows.h"
#include "x/xharness.h"

namespace qv::xtest {

// Scripts for the test build's random draws (the first draw picks the walking style).
// Wander, then ActAnim4: 34 ticks (13.6 s) standing still.
inline const std::string StandStill = "0.9,0.1";
// Wander, then a 46-tick walk of one pixel down and right per tick.
inline const std::string WalkDownRight = "0.9,0.5,0.99,0.99,0.99";
// Wander, then ActSpeak: the balloon opens at the end of the second tick with the date remark.
inline const std::string SpeakDate = "0.9,0.0,0.0";

inline const std::string MenuEntries = "[設定(&S)][セリフ入力(&I)][バージョン(&V)][-][終了(&X)]";
inline const std::string SpeechTitle = "セリフ入力フォーム";
inline const std::string VersionTitle = "バージョン情報";

// What the tests type that a US keyboard has no key for.
inline const std::u32string FullWidthTyped = U"ｃｄ／";

// "／" in code page 932: the row separator of a speech line.
inline const std::string RowSep = "\x81\x5e";

// A point in a window's client area, in pixels.
struct Spot {
  int x, y;
};
// The centres of the dialogs' controls on a 96 dpi screen (the speech dialog's twips / 15).
inline constexpr Spot StoreButton{88 + 65 / 2, 272 + 25 / 2};  // the speech dialog's Command1 "入　力"
inline constexpr Spot TopBox{64 + 241 / 2, 104 + 18 / 2};      // its Text1(0)
inline constexpr Spot SiteButton{152 + 145 / 2, 80 + 25 / 2};  // the version dialog's Command1
inline constexpr Spot Logo{208 + 63 / 2, 120 + 16 / 2};        // its ImgHpLogo

inline std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class XFixture : public ::testing::Test {
 protected:
  void TearDown() override;

  void StartX(bool withWindowManager, const ScreenOptions& screen = {});
  void CopyStarterFiles();

  // The test build with these draws first, then the generator seeded with `seed`; DISPLAY
  // is the test's X server unless given ("" leaves it unset).
  Program& Start(const std::string& draws, const std::string& seed = "1",
                 std::optional<std::string> display = std::nullopt, std::vector<std::string> env = {});
  // The program's viewable window of that name; 0 when none came within the timeout.
  xcb_window_t WaitWindow(const Program& p, const std::string& name, Millis timeout = 10s);
  Box GeometryOf(xcb_window_t w);
  Mask ShapeOf(xcb_window_t w);

  // A left click at `spot` of the window's client area.
  void Click(xcb_window_t w, Spot spot);
  // Presses and releases `button` on the figure's innermost pixel.
  void PressOnFigure(xcb_window_t w, int button);
  // A right press on the figure and the menu it opens; false when no menu came.
  bool OpenMenu(Program& p, xcb_window_t w);

  std::filesystem::path ScreenPath(const std::string& name) const;

  test::TempDir work_;     // logs, the window manager's settings
  test::TempDir runtime_;  // the program's XDG_RUNTIME_DIR (mkdtemp makes it 0700)
  ProgramFolder folder_;
  std::unique_ptr<XServer> x_;
  std::unique_ptr<WindowManager> wm_;
  std::unique_ptr<XDisplay> d_;
  std::unique_ptr<Xdo> xdo_;
  std::vector<std::unique_ptr<Program>> runs_;
};

}  // namespace qv::xtest
