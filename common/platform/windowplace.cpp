#include "common/platform/windowplace.h"

#include <QCoreApplication>
#include <QWidget>

#include "common/platform/x11.h"

#include <algorithm>

namespace qv::platform {

WindowPlace::WindowPlace(QWidget* window) : window_(window), pos_(window->pos()) {
  if (!X11Connection()) return;
  id_ = static_cast<std::uint32_t>(window->winId());
  QCoreApplication::instance()->installNativeEventFilter(this);
  rebuildChain();
}

WindowPlace::~WindowPlace() {
  if (id_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

QPoint WindowPlace::pos() const { return id_ ? pos_ : window_->pos(); }

void WindowPlace::moveTo(QPoint topLeft) {
  xcb_connection_t* c = X11Connection();
  if (!id_ || !c || !window_->isVisible()) {
    window_->move(topLeft);
    pos_ = topLeft;
    return;
  }
  if (topLeft == pos_) return;
  // Straight to the X window: QWidget::move also resends the size hints on every move,
  // which costs the window manager and this process a round of events each time.
  const std::uint32_t xy[2] = {static_cast<std::uint32_t>(topLeft.x()), static_cast<std::uint32_t>(topLeft.y())};
  xcb_configure_window(c, id_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, xy);
  pos_ = topLeft;
}

void WindowPlace::rebuildChain() {
  xcb_connection_t* c = X11Connection();
  chain_.clear();
  const xcb_window_t root = RootOf(c);
  for (xcb_window_t w = id_; w != XCB_WINDOW_NONE && w != root;) {
    const XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    const XReply<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    if (!tree || !geo) break;
    chain_.push_back({w, QPoint(geo->x + geo->border_width, geo->y + geo->border_width)});
    // The window manager's frames, unlike the window itself, tell nobody else when they
    // move; the window's own event mask is Qt's and stays untouched.
    if (w != id_) {
      const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
    }
    w = tree->parent;
  }
  xcb_flush(c);
  if (!chain_.empty()) pos_ = chainPos();
}

bool WindowPlace::movedOnly(int width, int height) const {
  // Qt's own handling of a move asks the server where the window is, or for the frame's
  // extents, on every tick; nothing of the program reads Qt's idea of the place.
  return width == window_->width() && height == window_->height();
}

QPoint WindowPlace::chainPos() const {
  QPoint p;
  for (const Link& link : chain_) p += link.offset;
  return p;
}

bool WindowPlace::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* ev = static_cast<xcb_generic_event_t*>(message);
  const bool synthetic = ev->response_type & 0x80;
  switch (ev->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(ev);
      // A window manager's own notice comes after the frame's, which already said it all.
      if (synthetic) {
        if (e->window != id_) break;
        if (chain_.size() == 1) pos_ = QPoint(e->x, e->y);
        return movedOnly(e->width, e->height);
      }
      for (Link& link : chain_)
        if (link.window == e->window) {
          link.offset = QPoint(e->x + e->border_width, e->y + e->border_width);
          pos_ = chainPos();
        }
      return e->window == id_ && movedOnly(e->width, e->height);
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(ev);
      if (std::any_of(chain_.begin(), chain_.end(), [e](const Link& link) { return link.window == e->window; }))
        rebuildChain();
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace qv::platform
