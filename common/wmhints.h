#pragma once
// What a window manager reads to draw a window's title bar, and whether one runs at all:
// the X11 side of the dialogs' border styles, kept free of any window so it can be tested.
#include <array>
#include <cstdint>
#include <optional>

namespace qv {

// A dialog's title bar in the terms of its border style. A fixed border is not resizable.
struct TitleBar {
  bool windowMenu = false;
  bool closeBox = false;
  bool minimizeBox = false;
  bool maximizeBox = false;
  bool resizable = false;
};

// _MOTIF_WM_HINTS as it goes to the X server: flags, functions, decorations, input mode,
// status.
using MotifHints = std::array<std::uint32_t, 5>;

inline constexpr std::uint32_t MwmHintsFunctions = 1, MwmHintsDecorations = 2;
inline constexpr std::uint32_t MwmFuncResize = 2, MwmFuncMove = 4, MwmFuncMinimize = 8, MwmFuncMaximize = 16,
                               MwmFuncClose = 32;
inline constexpr std::uint32_t MwmDecorBorder = 2, MwmDecorResizeH = 4, MwmDecorTitle = 8, MwmDecorMenu = 16,
                               MwmDecorMinimize = 32, MwmDecorMaximize = 64;

// Functions and decorations both listed, so that a window manager offers exactly these and
// nothing it would assume for a window that names only one of them.
MotifHints MotifHintsFor(const TitleBar& bar);

// The EWMH test: the root names a check window, and that window names itself. A window
// manager that died leaves the root's entry behind, naming a window that is gone.
// `rootCheck` is the root's _NET_SUPPORTING_WM_CHECK, `checkOfCheck` the same property
// of the window it names; nullopt where there is none (or no such window).
bool WindowManagerAnnounced(std::optional<std::uint32_t> rootCheck, std::optional<std::uint32_t> checkOfCheck);

}  // namespace qv
