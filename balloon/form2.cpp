#include "balloon/form2.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include "balloon/layout.h"
#include "balloon/speech.h"
#include "common/clock.h"
#include "common/numeric.h"
#include "common/platform/pictures.h"
#include "common/platform/session.h"
#include "common/platform/shaping.h"
#include "common/platform/windowmanager.h"
#include "common/speechtext.h"

namespace qv {

Form2::Form2(QWidget* form1, QPoint form1Pos, std::string appDir, RandomSource& rng)
    // Past the window manager: it would pull a window that reaches past a screen edge back
    // onto the screen, and the balloon stands exactly above the character wherever it is.
    : QDialog(form1, Qt::Dialog | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
      form1Pos_(form1Pos),
      appDir_(std::move(appDir)),
      rng_(rng) {
  setWindowTitle(QStringLiteral("Form2"));
  setAttribute(Qt::WA_NoSystemBackground);
  setFont(platform::ProgramFont());
  Picture1[0] = platform::LoadPicture(QStringLiteral(":/assets/balloon_big.bmp"));
  Picture1[1] = platform::LoadPicture(QStringLiteral(":/assets/balloon_small.bmp"));
  picture_ = Picture1[0];
  createLabels();
  tmrClose.setInterval(1000);
  connect(&tmrClose, &QTimer::timeout, this, &Form2::tmrClose_Timer);
  tmrClose.start();  // counts from the window's creation, not from its showing
  Form_Load();
  platform::HideFromTaskbar(this);
}

Form2::~Form2() = default;

void Form2::createLabels() {
  for (int k = 0; k < MaxRows; ++k) {
    auto* label = new QLabel(QStringLiteral("Label1"), this);
    label->setTextFormat(Qt::PlainText);  // a speech line is never markup
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setGeometry(LabelLeft, LabelDesignTop(k), LabelWidth, LabelHeight);
    label->installEventFilter(this);
    Label1[static_cast<std::size_t>(k)] = label;
  }
}

void Form2::Form_Load() {
  const platform::TwipsFactors twips = platform::TwipsPerPixel();
  setFixedSize(TwipsToPx(BalloonWidth * double{twips.x}, twips.x),
               TwipsToPx(BalloonHeight * double{twips.y}, twips.y));
  const int balloonNo = PrepareSpeech();
  picture_ = Picture1[static_cast<std::size_t>(balloonNo)];
  SetBalloonRgn(balloonNo);
}

int Form2::PrepareSpeech() {
  const QLocale locale = QLocale::system();
  SpeechContext ctx;
  ctx.appDir = appDir_;
  ctx.rng = &rng_;
  ctx.now = NowLocal();
  ctx.tickNow = TickCount();
  ctx.amText = locale.amText().toStdU16String();
  ctx.pmText = locale.pmText().toStdU16String();
  const BalloonLayout layout = LayOutRows(PickSpeechRows(ctx));

  CloseCount = layout.closeCount;
  for (int k = 0; k < MaxRows; ++k) {
    QLabel* label = Label1[static_cast<std::size_t>(k)];
    label->setText(QString::fromStdU16String(layout.texts[static_cast<std::size_t>(k)]));
    label->move(label->x(), layout.tops[static_cast<std::size_t>(k)]);
  }
  const platform::TwipsFactors twips = platform::TwipsPerPixel();
  const BalloonPlace place =
      PlaceBalloon(form1Pos_.y() * double{twips.y}, form1Pos_.x() * double{twips.x}, twips.x, twips.y, layout.rise);
  move(x(), TwipsToPx(place.top, twips.y));
  move(TwipsToPx(place.left, twips.x), y());
  return layout.balloonNo;
}

void Form2::SetBalloonRgn(int balloonNo) {
  ShapeWindow(this, Picture1[static_cast<std::size_t>(balloonNo)], BalloonWidth, BalloonHeight);
}

void Form2::tmrClose_Timer() {
  --CloseCount;
  if (CloseCount <= 0) reject();
}

void Form2::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

void Form2::mousePressEvent(QMouseEvent*) { Form_MouseDown(); }

// The balloon takes the keyboard when it pops up, while the user may be typing elsewhere:
// no key closes or changes it, Esc included.
void Form2::keyPressEvent(QKeyEvent* event) { event->accept(); }

bool Form2::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress)
    for (int k = 0; k < MaxRows; ++k)
      if (watched == Label1[static_cast<std::size_t>(k)]) {
        Label1_MouseDown(k);
        return true;
      }
  return QDialog::eventFilter(watched, event);
}

// Any press closes the balloon, whatever the button; the press comes before a click could.
void Form2::Form_MouseDown() { reject(); }
void Form2::Label1_MouseDown(int) { reject(); }

}  // namespace qv
