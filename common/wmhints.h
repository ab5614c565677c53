#pragma once
// What a window manager reads to draw a window's title bar: the X11 side of the dialogs'
// border styles, kept free of any window.
#include <array>
#include <cstdint>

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

}  // namespace qv
