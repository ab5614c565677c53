#pragma once
// What the platform layer's X11 parts share: the program's connection to the X server
// (Qt's own), the root window and ownership of the server's replies.
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "common/platform/xreply.h"

namespace qv::platform {

// Null away from X11.
inline xcb_connection_t* X11Connection() {
  if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
    return x11->connection();
  return nullptr;
}

inline xcb_window_t RootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// Sends what the program has asked of the server so far, in one write; the window code
// asks for a tick's changes first and flushes them together.
inline void FlushX() {
  if (xcb_connection_t* c = X11Connection()) xcb_flush(c);
}

}  // namespace qv::platform
