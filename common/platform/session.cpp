#include "common/platform/session.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QScreen>
#include <QStandardPaths>

#include <malloc.h>
#include <sys/mman.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/platform/inputmethodx11.h"

namespace qv::platform {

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
