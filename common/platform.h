#pragma once
// The program's own thin layer over Qt and X11 for what the windows need of the desktop:
// screen units, the pointer, window outlines, z-order, the taskbar, the single instance,
// the busy pointer and the program's end.
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

#include "common/region.h"
#include "common/wmhints.h"

class QLockFile;
class QWidget;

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

enum class InsertAfter { Top, TopMost, NoTopMost };
// One z-order change that keeps position and size.
void SetZOrder(QWidget* window, InsertAfter where);

// Cuts the window to the region: only its pixels are drawn and take presses. An empty
// region leaves nothing of the window, which is not the same as no region.
void SetWindowRegion(QWidget* window, const Region& region);

// No taskbar or pager entry for this window. Called before the window is first shown, so
// that no panel shows an entry even for a moment.
void HideFromTaskbar(QWidget* window);

// The title bar a window manager draws for this window. Qt writes its own hints when it
// creates the window and whenever its flags change; these are put back each time.
void SetTitleBar(QWidget* window, const TitleBar& bar);

// Whether a window manager frames the windows: on X11 one that announces itself and still
// lives; elsewhere the platform always does.
bool WindowManagerRuns();

// The window manager's own move loop for a borderless window; false when there is none.
bool StartSystemMove(QWidget* window);

// The picture as 32-bit pixels, ready for ShapeFromPicture.
QImage LoadPicture(const QString& resourcePath);
PixelView ViewOf(const QImage& rgb32);

QIcon ProgramIcon();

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
