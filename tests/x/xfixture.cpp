/*
 * Brings up an X server, a window manager and the program for a test, then finds, measures and
 * clicks the program's windows. StartX has to run before the calls that look at or click windows,
 * since they use the connection and the input driver it creates. Each run stays in a list until
 * the fixture is destroyed, so a failed test can print what all of them wrote.
 */
#include "x/xfixture.h"

#include <iostream>

namespace qv::xtest {
namespace fs = std::filesystem;

void XFixture::TearDown() {
  if (!HasFailure()) return;
  for (const auto& run : runs_) {
    std::cerr << "--- program " << run->pid();
    if (run->process().exited()) std::cerr << " ended with wait status " << *run->process().status();
    std::cerr << "\n--- stdout:\n" << run->out() << "--- stderr:\n" << run->err();
  }
}

void XFixture::StartX(bool withWindowManager, const ScreenOptions& screen) {
  x_ = std::make_unique<XServer>(work_.path(), screen);
  d_ = std::make_unique<XDisplay>(x_->display());
  d_->paintRoot(0x3a6ea5);
  d_->addKeys(FullWidthTyped);
  if (withWindowManager) wm_ = std::make_unique<WindowManager>(*x_, work_.path());
  xdo_ = std::make_unique<Xdo>(*x_, *d_);
}

void XFixture::CopyStarterFiles() {
  for (const char* name : {"qv01.ini", "qv_s01.txt"})
    folder_.write(name, ReadFile(test::SourceRoot() / "assets/starter" / name));
}

Program& XFixture::Start(const std::string& draws, const std::string& seed, std::optional<std::string> display,
                         std::vector<std::string> env) {
  RunOptions o;
  o.draws = draws;
  o.seed = seed;
  o.display = std::move(display);
  o.env = std::move(env);
  // The list holds pointers, so the reference returned stays valid when later runs make it grow.
  // Without StartX the display is empty and DISPLAY stays unset.
  runs_.push_back(std::make_unique<Program>(folder_, runtime_.path(), work_.path(), x_ ? x_->display() : "", o));
  return *runs_.back();
}

xcb_window_t XFixture::WaitWindow(const Program& p, const std::string& name, Millis timeout) {
  xcb_window_t found = 0;
  WaitUntil(
      [&] {
        const auto ws = d_->findViewable(name, p.pid());
        if (ws.empty()) return false;
        found = ws.front();
        return true;
      },
      timeout);
  return found;
}

Box XFixture::GeometryOf(xcb_window_t w) {
  const auto g = d_->geometry(w);
  if (!g) ADD_FAILURE() << "window " << w << " is gone";
  return g.value_or(Box{});
}

Mask XFixture::ShapeOf(xcb_window_t w) {
  const auto m = d_->boundingShape(w);
  if (!m) ADD_FAILURE() << "window " << w << " has no shape to read";
  return m.value_or(Mask{});
}

void XFixture::Click(xcb_window_t w, Spot spot) {
  const Box g = GeometryOf(w);
  xdo_->click(g.x + spot.x, g.y + spot.y);
}

void XFixture::PressOnFigure(xcb_window_t w, int button) {
  const Box g = GeometryOf(w);
  // The mask counts from the window's corner, so adding the window's place on the root gives the
  // screen point.
  const auto [px, py] = InnerPixel(ShapeOf(w));
  xdo_->click(g.x + px, g.y + py, button);
}

bool XFixture::OpenMenu(Program& p, xcb_window_t w) {
  // Counted before the press, so that a line from an earlier menu cannot satisfy the wait.
  const std::size_t before = p.menuLines().size();
  PressOnFigure(w, 3);
  return WaitUntil([&] { return p.menuLines().size() > before && !d_->popupMenus(p.pid()).empty(); });
}

fs::path XFixture::ScreenPath(const std::string& name) const {
  const fs::path dir = BinaryDir() / "x-screens";
  fs::create_directories(dir);
  return dir / (name + ".png");
}

}  // namespace qv::xtest
