#include "common/platform/shaping.h"

#include <QByteArray>
#include <QRegion>
#include <QVariant>
#include <QWidget>

#include <xcb/shape.h>

#include <vector>

#include "common/platform/pictures.h"
#include "common/platform/x11.h"

namespace qv::platform {

void SetWindowRegion(QWidget* w, const Region& region) {
  // The window already has this outline: handing it over again only makes the X server
  // expose the window anew.
  const WId id = w->winId();  // a new X window has no outline yet, whatever it was before
  QByteArray rectBytes(reinterpret_cast<const char*>(&id), sizeof id);
  rectBytes.append(reinterpret_cast<const char*>(region.rects.data()),
                   static_cast<qsizetype>(region.rects.size() * sizeof(Rect)));
  static const char* const Key = "qvRegion";
  const QVariant last = w->property(Key);
  if (last.isValid() && last.toByteArray() == rectBytes) return;
  w->setProperty(Key, rectBytes);
  xcb_connection_t* c = X11Connection();
  if (!c) {
    // Away from X11 Qt's mask serves; it takes an empty region as "no mask", so an empty
    // outline becomes one pixel outside the window.
    QRegion r;
    for (const Rect& rc : region.rects) r += QRect(rc.x, rc.y, rc.w, rc.h);
    w->setMask(region.rects.empty() ? QRegion(-1, -1, 1, 1) : r);
    return;
  }
  std::vector<xcb_rectangle_t> rects;
  rects.reserve(region.rects.size());
  for (const Rect& rc : region.rects)
    rects.push_back({static_cast<std::int16_t>(rc.x), static_cast<std::int16_t>(rc.y),
                     static_cast<std::uint16_t>(rc.w), static_cast<std::uint16_t>(rc.h)});
  xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED,
                       static_cast<xcb_window_t>(id), 0, 0,
                       static_cast<std::uint32_t>(rects.size()), rects.data());
  // Sent by the caller's FlushX, or by Qt when it shows the window.
}

}  // namespace qv::platform

namespace qv {

void ShapeWindow(QWidget* window, const QImage& picture, int width, int height) {
  platform::SetWindowRegion(window, ShapeFromPicture(platform::ViewOf(picture), width, height));
}

}  // namespace qv
