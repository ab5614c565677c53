#include "character/form1.h"

#include <QCloseEvent>
#include <QLockFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "balloon/form2.h"
#include "buildinfo.h"
#include "character/startup.h"
#include "common/clock.h"
#include "common/numeric.h"
#include "common/platform/pictures.h"
#include "common/platform/shaping.h"
#include "common/platform/windowmanager.h"
#include "common/platform/x11.h"
#include "dialogs/form3.h"

namespace qv {

// The engine's view of this window and the screen, read afresh on every use so that a
// drag or a change of screen is seen at once.
class Form1::WindowWorld final : public World {
 public:
  explicit WindowWorld(Form1& form) : form_(form) {}
  float left() const override { return single(form_.place_->pos().x() * double{form_.twips_.x}); }
  float top() const override { return single(form_.place_->pos().y() * double{form_.twips_.y}); }
  float frameWidth() const override { return single(form_.Picture1[0].width() * double{form_.twips_.x}); }
  float frameHeight() const override { return single(form_.Picture1[0].height() * double{form_.twips_.y}); }
  float screenWidth() const override { return single(platform::ScreenSizePx().width() * double{form_.twips_.x}); }
  float screenHeight() const override { return single(platform::ScreenSizePx().height() * double{form_.twips_.y}); }
  PointPx cursorPos() override {
    const QPoint p = platform::CursorPos();
    return {p.x(), p.y()};
  }

 private:
  Form1& form_;
};

Form1::Form1(std::string appDir, RandomSource& rng)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), appDir_(std::move(appDir)), rng_(rng) {
  setWindowTitle(QString::fromUtf8(build::ProgramTitle));
  setWindowIcon(platform::ProgramIcon());
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  Timer1.setInterval(400);
  connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

Form1::~Form1() = default;

bool Form1::Form_Load() {
  instanceLock_ = platform::AcquireSingleInstance();
  if (!instanceLock_) return false;

  loadFrames();
  setFixedSize(Picture1[0].width(), Picture1[0].height());
  twips_ = platform::TwipsPerPixel();
  place_ = std::make_unique<platform::WindowPlace>(this);
  const QPoint cursor = platform::CursorPos();
  place_->moveTo({TwipsToPx(cursor.x() * double{twips_.x}, twips_.x), TwipsToPx(cursor.y() * double{twips_.y}, twips_.y)});
  // main seeded the random source before this window existed; the walking style is its
  // first draw.
  engine_ = std::make_unique<Engine>(twips_.x, twips_.y, RollWalkStyle(rng_));
  world_ = std::make_unique<WindowWorld>(*this);

  shown_ = std::make_unique<platform::WindowPicture>(this);
  showPicture(Picture1[StandingFrame]);
  SetFrameRgn(StandingFrame);

  const bool onTop = StartupSettings(appDir_, TickCount());
  if (onTop) platform::SetZOrder(this, platform::InsertAfter::TopMost);
  form3_ = std::make_unique<Form3>(this, appDir_);
  form3_->SetAlwaysOnTop(onTop);
  Timer1.start();
  return true;
}

void Form1::loadFrames() {
  for (int slot = 0; slot < FrameCount; ++slot)
    if (HasOwnPicture(slot))
      Picture1[slot] = platform::LoadPicture(QStringLiteral(":/assets/frames/frame%1.bmp").arg(slot, 2, 10, QChar('0')));
  for (auto [slot, from] : FrameFills) Picture1[slot] = Picture1[from];
}

void Form1::SetFrameRgn(int frameNo) { ShapeWindow(this, Picture1[frameNo], FrameSize, FrameSize); }

void Form1::Timer1_Timer() {
  const TickResult r = engine_->tick(*world_, rng_);
  // Top and Left in one move: the same place, and half the traffic with the X server.
  place_->moveTo({TwipsToPx(r.newLeft, twips_.x), TwipsToPx(r.newTop, twips_.y)});
  showPicture(Picture1[r.frameNo]);
  SetFrameRgn(r.frameNo);
  platform::FlushX();  // the place, the picture and the outline in one write
  if (r.showBalloon) ShowBalloon();
}

void Form1::showPicture(const QImage& picture) {
  const bool changed = picture.cacheKey() != picture_.cacheKey();
  picture_ = picture;
  if (!shown_->show(picture) && changed) update();
}

void Form1::ShowBalloon() {
  // Qt does not deliver this timer's next tick while its slot is still running, so the
  // character stands under its balloon and no second balloon can open.
  Form2 balloon(this, place_->pos(), appDir_, rng_);
  form3_->ApplyOnTop(&balloon);
  balloon.exec();
  platform::ReleaseTextMemory();
}

void Form1::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

void Form1::mousePressEvent(QMouseEvent* event) {
  int button = 0;
  switch (event->button()) {
    case Qt::LeftButton: button = 1; break;
    case Qt::RightButton: button = 2; break;
    case Qt::MiddleButton: button = 4; break;
    default: break;
  }
  dragOffset_ = event->globalPosition().toPoint() - place_->pos();
  Form_MouseDown(button);
}

void Form1::Form_MouseDown(int button) {
  if (button & 1) {
    // Without a window manager there is no move loop to hand the drag to.
    if (!platform::StartSystemMove(this)) {
      manualDrag_ = true;
      grabMouse();
    }
  } else if (button == 2) {
    Timer1.stop();
    form3_->mnuFile()->exec(platform::CursorPos());
    Timer1.start();
  }
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
  if (!manualDrag_) return;
  place_->moveTo(event->globalPosition().toPoint() - dragOffset_);
  platform::FlushX();
}

void Form1::mouseReleaseEvent(QMouseEvent*) {
  if (!manualDrag_) return;
  manualDrag_ = false;
  releaseMouse();
}

void Form1::closeEvent(QCloseEvent*) {
  // A closed character would leave a process with no window and no way to quit.
  platform::EndProgramNow();
}

}  // namespace qv
