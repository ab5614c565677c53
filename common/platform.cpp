#include "common/platform.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLockFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <malloc.h>
#include <sys/mman.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "common/bmp.h"
#include "common/inputmethodx11.h"
#include "common/x11.h"

#include <optional>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), &error);
  std::free(error);
  std::optional<std::uint32_t> value;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
    value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
  std::free(reply);
  return value;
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

}  // namespace

bool PrepareDisplay() {
  // Placing windows and reading the pointer need X11, also inside a Wayland session.
  qputenv("QT_QPA_PLATFORM", "xcb");
  // Window outlines are cut in device pixels: Qt's own scaling would blur and misplace them,
  // whatever the desktop's scale variables ask; the density reaches the windows as twips.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  for (const char* scale : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"})
    qunsetenv(scale);
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  const bool ok = c && !xcb_connection_has_error(c);
  if (ok) ChooseInputMethod(c);
  if (c) xcb_disconnect(c);
  if (!ok) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "quovask: cannot open the X display \"%s\"; it needs an X11 desktop (or XWayland).\n",
                 display ? display : "");
  }
  return ok;
}

void PrepareApplication() {
  // The program's font is a Windows Gothic face; where it is missing, the Gothic faces that
  // Debian ships stand in for it.
  const QStringList gothic{QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                           QStringLiteral("Noto Sans CJK JP")};
  QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), gothic);
  QFont::insertSubstitutions(QStringLiteral("MS Gothic"), gothic);
  QApplication::setFont(ProgramFont());
}

QFont ProgramFont(double pointSize, bool bold) {
  QFont font(QStringLiteral("ＭＳ ゴシック"));
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

TwipsFactors TwipsPerPixel() {
  TwipsFactors f;
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    if (s->logicalDotsPerInchX() > 0) f.x = static_cast<float>(1440.0 / s->logicalDotsPerInchX());
    if (s->logicalDotsPerInchY() > 0) f.y = static_cast<float>(1440.0 / s->logicalDotsPerInchY());
  }
  return f;
}

QSize ScreenSizePx() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().size() : QSize(640, 480);
}

QPoint CursorPos() { return QCursor::pos(); }

void SetZOrder(QWidget* w, InsertAfter where) {
  if (where != InsertAfter::Top) {
    const bool top = where == InsertAfter::TopMost;
    // QWidget::setWindowFlag would destroy and recreate the X window, losing its outline;
    // the widget's copy of the flags is kept in step and the flag goes to the X window.
    w->overrideWindowFlags(top ? w->windowFlags() | Qt::WindowStaysOnTopHint
                               : w->windowFlags() & ~Qt::WindowStaysOnTopHint);
    // Qt writes its own title bar hints with the flag; the window's own go back over them.
    const auto setFlag = [w, top] {
      if (QWindow* win = w->windowHandle()) win->setFlag(Qt::WindowStaysOnTopHint, top);
      WriteTitleBar(w);
    };
    if (w->isVisible()) {
      setFlag();
    } else {
      // A hidden window whose flags change gets a new X window from Qt when it is shown,
      // and the old one's outline and id are lost; so the flag follows the showing.
      QTimer::singleShot(0, w, setFlag);
    }
  }
  if (w->isVisible()) w->raise();
}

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
  xcb_flush(c);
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

QImage LoadPicture(const QString& resourcePath) {
  // Our own decoder: Qt's image reader would load every image-format plugin to pick one.
  QFile file(resourcePath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const std::optional<Image24> bmp = DecodeBmp24(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!bmp) return {};
  QImage img(bmp->width, bmp->height, QImage::Format_RGB32);
  for (int y = 0; y < bmp->height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < bmp->width; ++x) row[x] = 0xFF000000u | bmp->at(x, y);
  }
  return img;
}

PixelView ViewOf(const QImage& img) {
  return PixelView{reinterpret_cast<const std::uint32_t*>(img.constBits()), img.width(), img.height(),
                   static_cast<int>(img.bytesPerLine() / 4)};
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const char* path : {":/assets/icon32.bmp", ":/assets/icon16.bmp"}) {
    QImage img = LoadPicture(QString::fromLatin1(path)).convertToFormat(QImage::Format_ARGB32);
    if (img.isNull()) continue;
    const QRgb key = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == key) img.setPixel(x, y, qRgba(0, 0, 0, 0));
    icon.addPixmap(QPixmap::fromImage(img));
  }
  return icon;
}

void SetBusyPointer(bool on) {
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void ReleaseTextMemory() {
  malloc_trim(0);
  // The font stays open for the next balloon, but its pages are the file's: dropped, they
  // come back from the page cache when a glyph is needed again.
  std::FILE* maps = std::fopen("/proc/self/maps", "re");
  if (!maps) return;
  char line[512];
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long from = 0, to = 0;
    char perms[5] = {};
    if (std::sscanf(line, "%lx-%lx %4s", &from, &to, perms) != 3 || perms[1] != '-') continue;
    const std::string_view text(line);
    const bool font = text.find(".ttf\n") != std::string_view::npos || text.find(".ttc\n") != std::string_view::npos ||
                      text.find(".otf\n") != std::string_view::npos;
    if (font) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  }
  std::fclose(maps);
}

void EndProgramNow() {
  std::fflush(nullptr);
  std::_Exit(0);
}

std::unique_ptr<QLockFile> AcquireSingleInstance() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  auto lock = std::make_unique<QLockFile>(dir + QStringLiteral("/quovask.lock"));
  lock->setStaleLockTime(0);  // only a dead owner makes a lock stale, never its age
  if (lock->tryLock(0)) return lock;
  // Where no lock can be made at all, running is better than refusing to start.
  if (lock->error() != QLockFile::LockFailedError) return lock;
  return nullptr;
}

}  // namespace qv::platform
