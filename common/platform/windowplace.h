#pragma once
// Where the X server has one top-level window, known without asking it. The place is
// followed from the events the server sends anyway (the window's own, and those of the
// frame a window manager puts around it, which alone tell of the manager's move loop)
// and from the program's own moves, so reading it costs no round trip.
#include <QAbstractNativeEventFilter>
#include <QPoint>

#include <cstdint>
#include <vector>

class QWidget;

namespace qv::platform {

class WindowPlace final : public QAbstractNativeEventFilter {
 public:
  // Follows `window` from its creation on; `window` must outlive this object.
  explicit WindowPlace(QWidget* window);
  ~WindowPlace() override;
  WindowPlace(const WindowPlace&) = delete;
  WindowPlace& operator=(const WindowPlace&) = delete;

  // The window's top-left corner on the screen, in pixels.
  QPoint pos() const;
  // Asks for the window at `topLeft` (sent with the next FlushX); pos() says so at once, as
  // the server will.
  void moveTo(QPoint topLeft);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // A window and its inside corner within its parent's inside.
  struct Link {
    std::uint32_t window;
    QPoint offset;
  };
  void rebuildChain();  // a few round trips, once per reparenting
  QPoint chainPos() const;
  bool movedOnly(int width, int height) const;

  QWidget* window_;
  std::uint32_t id_ = 0;     // the X window; 0 away from X11
  std::vector<Link> chain_;  // the window, then each frame up to the root's child
  QPoint pos_;               // on the screen
};

}  // namespace qv::platform
