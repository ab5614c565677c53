#pragma once
// The input method choice on the X display, before the QApplication starts.
#include <xcb/xcb.h>

namespace qv::platform {

// Sets QT_IM_MODULE where it names no module that serves X11 and the session offers fcitx
// or ibus (ChooseInputMethodModule), looking at the display through `c`.
void ChooseInputMethod(xcb_connection_t* c);

}  // namespace qv::platform
