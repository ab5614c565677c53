#pragma once
// A window's picture kept by the X server. Each picture goes to the server once, as a
// pixmap; showing it makes that pixmap the window's background, so the server paints the
// window itself, also where a new outline uncovers pixels, and the program takes no paint
// events for it and sends no image on a tick. Away from X11 the window paints itself.
#include <QAbstractNativeEventFilter>
#include <QImage>

#include <cstdint>
#include <unordered_map>

class QWidget;

namespace qv::platform {

class WindowPicture final : public QAbstractNativeEventFilter {
 public:
  // `window` must outlive this object and have no translucency.
  explicit WindowPicture(QWidget* window);
  ~WindowPicture() override;
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;

  // The window shows `picture` from the next FlushX on. False where the window must paint
  // it itself.
  bool show(const QImage& picture);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::uint32_t pixmapOf(const QImage& picture);
  void dropExposures();

  QWidget* window_;
  std::uint32_t id_ = 0;  // the X window; 0 where the server cannot hold the pictures
  std::uint8_t depth_ = 0;
  std::uint32_t gc_ = 0;
  std::uint32_t eventMask_ = 0;  // the window's events without Expose
  std::uint32_t shown_ = 0;      // the pixmap now the background
  std::unordered_map<qint64, std::uint32_t> pixmaps_;  // by QImage::cacheKey
};

}  // namespace qv::platform
