#include "common/platform/windowmanager.h"

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <cstring>
#include <optional>

#include "common/platform/x11.h"

namespace qv::platform {
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const XReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The first 32-bit value of a property; nullopt when the window has none, or is gone.
std::optional<std::uint32_t> Cardinal(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
  xcb_generic_error_t* error = nullptr;  // taken here, so that Qt does not report a window that is gone
  const XReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), &error));
  const XReply<xcb_generic_error_t> takenError(error);
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
  return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

const char* const TitleBarKey = "qvTitleBar";

// Puts the window's own title bar hints back over those Qt wrote from its flags.
void WriteTitleBar(QWidget* w) {
  xcb_connection_t* c = X11Connection();
  const QVariant kept = w->property(TitleBarKey);
  if (!c || !kept.isValid()) return;
  const QByteArray words = kept.toByteArray();
  const xcb_atom_t hints = Atom(c, "_MOTIF_WM_HINTS");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()), hints, hints, 32,
                      static_cast<std::uint32_t>(words.size() / 4), words.constData());
  xcb_flush(c);
}

void SetStaysOnTop(QWidget* w, bool top) {
  if (QWindow* win = w->windowHandle()) win->setFlag(Qt::WindowStaysOnTopHint, top);
  // Qt writes its own title bar hints with the flag; the window's own go back over them.
  WriteTitleBar(w);
}

// A hidden window whose flags change gets a new X window from Qt when it is shown, and the
// old one's outline and id are lost; so the flag waits until the widget has been shown,
// whenever that is, and then goes to the X window as the widget's copy of the flags has it.
class StaysOnTopAtShow final : public QObject {
  Q_OBJECT

 public:
  static void Arm(QWidget* w) {
    if (!w->findChild<StaysOnTopAtShow*>(QString(), Qt::FindDirectChildrenOnly)) new StaysOnTopAtShow(w);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // ShowToParent comes once the show is done and the X window is shown.
    if (event->type() == QEvent::ShowToParent) {
      auto* w = static_cast<QWidget*>(watched);
      delete this;  // its filter goes with it
      SetStaysOnTop(w, w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    return false;
  }

 private:
  explicit StaysOnTopAtShow(QWidget* w) : QObject(w) { w->installEventFilter(this); }
};

}  // namespace

void SetZOrder(QWidget* w, InsertAfter where) {
  if (where != InsertAfter::Top) {
    const bool top = where == InsertAfter::TopMost;
    // QWidget::setWindowFlag would destroy and recreate the X window, losing its outline;
    // the widget's copy of the flags is kept in step and the flag goes to the X window.
    w->overrideWindowFlags(top ? w->windowFlags() | Qt::WindowStaysOnTopHint
                               : w->windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (w->isVisible())
      SetStaysOnTop(w, top);
    else
      StaysOnTopAtShow::Arm(w);
  }
  if (w->isVisible()) w->raise();
}

void HideFromTaskbar(QWidget* w) {
  xcb_connection_t* c = X11Connection();
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(w->winId());
  const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
  const xcb_atom_t skip[2] = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(c, "_NET_WM_STATE_SKIP_PAGER")};
  if (!w->isVisible()) {
    // Not mapped yet: the window manager reads the state when it maps the window.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, skip);
  } else {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = id;
    ev.type = state;
    ev.data.data32[0] = 1;  // add
    ev.data.data32[1] = skip[0];
    ev.data.data32[2] = skip[1];
    ev.data.data32[3] = 1;  // from a normal application
    xcb_send_event(c, 0, RootOf(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
  }
  xcb_flush(c);
}

void SetTitleBar(QWidget* w, const TitleBar& bar) {
  const MotifHints words = MotifHintsFor(bar);
  w->setProperty(TitleBarKey, QByteArray(reinterpret_cast<const char*>(words.data()), sizeof words));
  WriteTitleBar(w);
}

bool WindowManagerRuns() {
  xcb_connection_t* c = X11Connection();
  if (!c) return true;
  const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  const std::optional<std::uint32_t> named = Cardinal(c, RootOf(c), check);
  return WindowManagerAnnounced(named, named ? Cardinal(c, *named, check) : std::nullopt);
}

bool StartSystemMove(QWidget* w) {
  QWindow* win = w->windowHandle();
  return win && win->startSystemMove();
}

}  // namespace qv::platform

#include "windowmanager.moc"
