/*
 * Turns a dialog's border style into Motif hint words through one table, and judges from two
 * property values whether a window manager is running; both work on plain values alone.
 */
#include "common/wmhints.h"

namespace qv {
namespace {

struct Feature {
  bool TitleBar::*on;
  std::uint32_t function, decoration;
};

constexpr Feature Features[] = {
    {&TitleBar::windowMenu, 0, MwmDecorMenu},
    {&TitleBar::closeBox, MwmFuncClose, 0},  // Motif draws no close box of its own: the function is it
    {&TitleBar::minimizeBox, MwmFuncMinimize, MwmDecorMinimize},
    {&TitleBar::maximizeBox, MwmFuncMaximize, MwmDecorMaximize},
    {&TitleBar::resizable, MwmFuncResize, MwmDecorResizeH},
};

}  // namespace

MotifHints MotifHintsFor(const TitleBar& bar) {
  std::uint32_t functions = MwmFuncMove, decorations = MwmDecorBorder | MwmDecorTitle;
  for (const Feature& f : Features)
    if (bar.*f.on) {
      functions |= f.function;
      decorations |= f.decoration;
    }
  // With only windowMenu and closeBox set, functions are 4 + 32 = 36 and decorations 2 + 8 + 16 =
  // 26.
  return {MwmHintsFunctions | MwmHintsDecorations, functions, decorations, 0, 0};
}

bool WindowManagerAnnounced(std::optional<std::uint32_t> rootCheck, std::optional<std::uint32_t> checkOfCheck) {
  // Two absent values compare equal, so the presence test has to stand beside the comparison.
  return rootCheck && *rootCheck != 0 && checkOfCheck == rootCheck;
}

}  // namespace qv
