#pragma once
// What a window asks of the window manager: its place in the stacking, no taskbar entry,
// its title bar and the manager's move loop; and whether a manager runs at all.
#include "common/wmhints.h"

class QWidget;

namespace qv::platform {

enum class InsertAfter { Top, TopMost, NoTopMost };
// One z-order change that keeps position and size.
void SetZOrder(QWidget* window, InsertAfter where);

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

}  // namespace qv::platform
