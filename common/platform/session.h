#pragma once
// The program's part of the desktop session: the X display it needs, its font, the
// screen's units and the pointer, the busy pointer, its memory, its end and its single
// instance.
#include <QFont>
#include <QPoint>
#include <QSize>

#include <memory>

class QLockFile;

namespace qv::platform {

// Before the QApplication: the X11 platform (also inside a Wayland session), since placing
// windows and reading the pointer need it. False, with one line on stderr, when no X
// display can be reached.
bool PrepareDisplay();

// After the QApplication: the font substitutions and the program's font.
void PrepareApplication();

// "ＭＳ ゴシック" at the given size (with its Gothic substitutes where it is missing).
QFont ProgramFont(double pointSize = 9, bool bold = false);

// Twips per pixel of each axis: 1440 / the screen's logical DPI (15 on an ordinary screen).
struct TwipsFactors {
  float x = 15, y = 15;
};
TwipsFactors TwipsPerPixel();
QSize ScreenSizePx();  // the primary screen
QPoint CursorPos();    // screen pixels

// The busy pointer for the whole program while `on`.
void SetBusyPointer(bool on);

// Hands back to the system the memory that drawing a balloon's text took and that the
// next balloon can take again: free heap pages and the font files' pages.
void ReleaseTextMemory();

// Ends the process at once: no handler runs and nothing is written.
[[noreturn]] void EndProgramNow();

// A per-user lock; a crashed run leaves no stuck lock behind. Null when another instance
// holds it.
std::unique_ptr<QLockFile> AcquireSingleInstance();

}  // namespace qv::platform
