/*
 * Shows pictures by making them the X window's background pixmap, so that the server repaints
 * uncovered areas by itself. The constructor checks that the window's pixel format matches
 * QImage's and then sets id_, which the other methods rely on. Each picture is uploaded once and
 * kept until destruction; showing it again only swaps the background. Expose events are
 * deselected, and the event filter swallows those that still arrive and deselects them again.
 */
#include "common/platform/windowpicture.h"

#include <QCoreApplication>
#include <QWidget>

#include "common/platform/x11.h"

#include <algorithm>

namespace qv::platform {
namespace {

// QImage::Format_RGB32 is what a depth-24 TrueColor pixmap of 32 bits a pixel holds, in
// the server's byte order when that is LSB first.
bool HoldsRgb32(xcb_connection_t* c, xcb_visualid_t visual) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  bool formatOk = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == 24) formatOk = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
  if (!formatOk) return false;
  // A visual does not carry its depth, so it is searched for under each screen's depths.
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == visual)
          return d.data->depth == 24 && v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                 v.data->blue_mask == 0xff;
  return false;
}

}  // namespace

WindowPicture::WindowPicture(QWidget* window) : window_(window) {
  xcb_connection_t* c = X11Connection();
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const XReply<xcb_get_window_attributes_reply_t> attrs(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
  if (!attrs || !HoldsRgb32(c, attrs->visual)) return;
  id_ = id;
  depth_ = 24;
  // Setting an event mask replaces the whole of it, so the window's other events are remembered
  // here and sent along each time.
  eventMask_ = attrs->your_event_mask & ~std::uint32_t{XCB_EVENT_MASK_EXPOSURE};
  gc_ = xcb_generate_id(c);
  xcb_create_gc(c, gc_, id_, 0, nullptr);
  QCoreApplication::instance()->installNativeEventFilter(this);
  dropExposures();
}

WindowPicture::~WindowPicture() {
  if (!id_) return;
  QCoreApplication::instance()->removeNativeEventFilter(this);
  if (xcb_connection_t* c = X11Connection()) {
    // The window may still have one of these as its background; the server keeps a pixmap's
    // contents while anything refers to it.
    for (const auto& [key, pixmap] : pixmaps_) xcb_free_pixmap(c, pixmap);
    xcb_free_gc(c, gc_);
    xcb_flush(c);
  }
}

bool WindowPicture::show(const QImage& picture) {
  xcb_connection_t* c = X11Connection();
  if (!id_ || !c) return false;
  const std::uint32_t pixmap = pixmapOf(picture);
  if (pixmap == shown_) return true;
  xcb_change_window_attributes(c, id_, XCB_CW_BACK_PIXMAP, &pixmap);
  // A new background does not repaint the window by itself. Width and height 0 reach to the
  // window's edges, and the first 0 asks for no Expose events. Nothing is flushed here.
  xcb_clear_area(c, 0, id_, 0, 0, 0, 0);
  shown_ = pixmap;
  return true;
}

std::uint32_t WindowPicture::pixmapOf(const QImage& picture) {
  // A QImage's cache key changes when its pixels do, so an altered picture gets a new pixmap.
  if (auto it = pixmaps_.find(picture.cacheKey()); it != pixmaps_.end()) return it->second;
  xcb_connection_t* c = X11Connection();
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  const auto w = static_cast<std::uint16_t>(rgb.width()), h = static_cast<std::uint16_t>(rgb.height());
  const std::uint32_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, depth_, pixmap, id_, w, h);
  // A row a request where the whole would not fit in one.
  const auto bpl = static_cast<std::uint32_t>(rgb.bytesPerLine());
  // The limit counts 4-byte units, and 64 bytes are left for the request's header. With a limit of
  // 65535, a picture of 400 x 300 has 1600 bytes a row, so 262076 / 1600 gives 163 rows, then 137.
  const std::uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
  const int rows = static_cast<int>(std::max<std::uint32_t>(1, std::min<std::uint32_t>(h, maxBytes / bpl)));
  for (int y = 0; y < h; y += rows) {
    const int n = std::min(rows, h - y);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc_, w, static_cast<std::uint16_t>(n), 0,
                  static_cast<std::int16_t>(y), 0, depth_, bpl * static_cast<std::uint32_t>(n), rgb.constScanLine(y));
  }
  // Keyed by the caller's picture, since the converted image can have another key.
  pixmaps_.emplace(picture.cacheKey(), pixmap);
  return pixmap;
}

void WindowPicture::dropExposures() {
  // Qt selects them again whenever the window's flags change.
  xcb_connection_t* c = X11Connection();
  xcb_change_window_attributes(c, id_, XCB_CW_EVENT_MASK, &eventMask_);
  xcb_flush(c);
}

bool WindowPicture::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* ev = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only marks an event sent by another client.
  if ((ev->response_type & 0x7f) != XCB_EXPOSE) return false;
  const auto* e = reinterpret_cast<const xcb_expose_event_t*>(ev);
  if (e->window != id_) return false;
  // The server has already painted the background there.
  if (e->count == 0) dropExposures();
  return true;
}

}  // namespace qv::platform
