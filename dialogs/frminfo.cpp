/*
 * Builds a fixed-size version dialog from a table of design places, scaled to the current screen.
 * The constructor creates and wires the widgets, then calls Form_Load for what depends on their
 * finished sizes, and centres the window last. The site button and the logo both end in
 * Command1_Click, which hands the address to openSite_; OK and reject both end in cmdOK_Click. The
 * logo is a plain label, so eventFilter assembles its clicks from mouse events, with logoPressed_
 * carrying the state from press to release.
 */
#include "dialogs/frminfo.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

#include "buildinfo.h"
#include "common/numeric.h"
#include "common/platform/pictures.h"
#include "common/platform/session.h"
#include "common/platform/windowmanager.h"
#include "dialogs/versioninfo.h"

namespace {

namespace platform = qv::platform;

// Places in pixels of a 15-twips screen; other screens scale them through twips.
struct Px {
  int left, top, width, height;
};

constexpr int DesignTwipsPerPixel = 15;
constexpr int ClientWidth = 323, ClientHeight = 184;
constexpr Px Image1Place{0, 8, 32, 32};
constexpr Px lblTitlePlace{32, 16, 187, 16};
constexpr Px lblVerPlace{232, 24, 73, 13};
constexpr Px lblOSPlace{16, 48, 184, 16};
constexpr Px lblDayPlace{216, 48, 89, 16};
constexpr Px lin0Place{8, 72, 302, 2};
constexpr Px lblURLPlace{24, 88, 127, 12};
constexpr Px Command1Place{152, 80, 145, 25};
constexpr Px lblCopyrightPlace{24, 120, 161, 16};
constexpr Px ImgHpLogoPlace{208, 120, 63, 16};
constexpr Px lin1Place{8, 144, 302, 2};
constexpr Px cmdOKPlace{104, 152, 97, 25};  // left is centred at load

// Fixed single border with neither minimise nor maximise box nor control box: a title alone.
constexpr qv::TitleBar Frame{};

// A design length of 32 pixels is 480 twips, which on a screen of 12 twips per pixel becomes 40
// pixels; at 15 it stays 32.
int Scaled(int px, float twipsPerPixel) {
  return qv::TwipsToPx(px * DesignTwipsPerPixel, twipsPerPixel);
}

void Place(QWidget* w, const Px& p, platform::TwipsFactors f) {
  w->setGeometry(Scaled(p.left, f.x), Scaled(p.top, f.y), Scaled(p.width, f.x),
                 Scaled(p.height, f.y));
}

// Text from the top, as the design draws it, and never cut at the bottom by a design
// height smaller than the font's line.
QLabel* NewLabel(QWidget* parent, const QString& text, double pt, bool bold, const Px& p,
                 platform::TwipsFactors f) {
  auto* label = new QLabel(text, parent);
  label->setFont(platform::ProgramFont(pt, bold));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFocusPolicy(Qt::NoFocus);
  Place(label, p, f);
  // Only the height may grow. The font has to be set before this, since fontMetrics measures with
  // it.
  label->resize(label->width(), std::max(label->height(), label->fontMetrics().height()));
  return label;
}

// An address longer than the button shows its beginning, and the whole of it as a tooltip.
void SetFittedCaption(QPushButton* button, const QString& text) {
  button->setText(text);
  // What the size hint adds to the text's own width is the button's frame and padding. The full
  // text must be set first, and the button must already have its font and final width: 145 pixels
  // with margins of 20 would leave 125 for the text.
  const int margins = button->sizeHint().width() - button->fontMetrics().horizontalAdvance(text);
  const QString shown =
      button->fontMetrics().elidedText(text, Qt::ElideRight, button->width() - margins);
  if (shown == text) return;
  button->setText(shown);
  button->setToolTip(text);
}

QFrame* NewLine(QWidget* parent, const Px& p, platform::TwipsFactors f) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  Place(line, p, f);
  // The height goes back to 2 device pixels, so a dense screen does not thicken the rule.
  line->resize(line->width(), 2);
  return line;
}

}  // namespace

// The opener is settled here once, so Command1_Click can call it untested; calling an empty
// std::function would throw.
frmInfo::frmInfo(SiteOpener openSite, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      openSite_(openSite ? std::move(openSite) : [](const QUrl& url) {
        QDesktopServices::openUrl(url);
      }) {
  const platform::TwipsFactors f = platform::TwipsPerPixel();
  setWindowTitle(QStringLiteral("バージョン情報"));
  setFont(platform::ProgramFont(9));
  setFixedSize(Scaled(ClientWidth, f.x), Scaled(ClientHeight, f.y));

  Image1 = new QLabel(this);
  Place(Image1, Image1Place, f);
  lblTitle[0] = NewLabel(this, QString::fromUtf8(qv::build::ProductName), 12, true, lblTitlePlace, f);
  lblVer = NewLabel(this, QString(), 9.75, false, lblVerPlace, f);
  lblOS = NewLabel(this, QStringLiteral("for Windows98/98SE/ME/XP"), 9.75, false, lblOSPlace, f);
  lblDay = NewLabel(this, QStringLiteral("2004年03月07日"), 9, false, lblDayPlace, f);
  lin[0] = NewLine(this, lin0Place, f);
  lblURL = NewLabel(this, QStringLiteral("最新版は、こちら→"), 9.75, false, lblURLPlace, f);
  Command1 = new QPushButton(this);
  Command1->setFont(platform::ProgramFont(9));
  Place(Command1, Command1Place, f);
  SetFittedCaption(Command1, QString::fromUtf8(qv::build::SiteAddress));
  lblCopyright =
      NewLabel(this, QString::fromUtf8(qv::build::AuthorCredit), 9.75, false, lblCopyrightPlace, f);
  ImgHpLogo = new QLabel(this);
  ImgHpLogo->setPixmap(QPixmap(QStringLiteral(":/assets/logo.bmp")));
  ImgHpLogo->setToolTip(QString::fromUtf8(qv::build::SiteName));
  ImgHpLogo->installEventFilter(this);
  Place(ImgHpLogo, ImgHpLogoPlace, f);
  lin[1] = NewLine(this, lin1Place, f);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setFont(platform::ProgramFont(12));
  Place(cmdOK, cmdOKPlace, f);
  cmdOK->setDefault(true);

  connect(cmdOK, &QPushButton::clicked, this, &frmInfo::cmdOK_Click);
  connect(Command1, &QPushButton::clicked, this, &frmInfo::Command1_Click);
  setTabOrder(cmdOK, Command1);
  cmdOK->setFocus();

  // Runs after all places are set, because it reads the sizes of the dialog, the OK button and the
  // icon label.
  Form_Load();

  // Centred on the whole screen before it is first shown.
  const QSize screen = platform::ScreenSizePx();
  // On a screen 1920 pixels wide, a dialog of 323 gets its left edge at 1597 / 2 = 798, rounded
  // down.
  move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
  platform::SetTitleBar(this, Frame);
}

void frmInfo::Form_Load() {
  // Replaces the table's left edge of 104 and keeps the scaled top.
  cmdOK->move(qv::CenteredButtonLeft(width(), cmdOK->width()), cmdOK->y());
  Image1->setPixmap(platform::ProgramIcon().pixmap(Image1->size()));
  lblVer->setText(QString::fromStdString(qv::VersionLabelText()));
  lblVer->adjustSize();  // widens to its text from the same left edge
}

void frmInfo::cmdOK_Click() { QDialog::accept(); }

// Since this accepts instead of rejecting, exec() returns Accepted however the user closes the
// dialog, and callers cannot tell the ways apart.
void frmInfo::reject() { cmdOK_Click(); }

void frmInfo::ImgHpLogo_Click() { Command1_Click(); }

void frmInfo::Command1_Click() { openSite_(QUrl(QString::fromUtf8(qv::build::SiteAddress))); }

bool frmInfo::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ImgHpLogo) return QDialog::eventFilter(watched, event);
  // A click is a left press and release over the logo.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Other buttons go on to the label and leave logoPressed_ as it was.
    if (mouse->button() != Qt::LeftButton) return false;
    if (event->type() == QEvent::MouseButtonPress) {
      logoPressed_ = true;
    } else if (logoPressed_) {
      // Cleared even when the release falls outside the logo, so dragging off it cancels the
      // click. In a double click the second press arrives as a MouseButtonDblClick, which sets
      // nothing here, so its release finds the flag false and the site opens once.
      logoPressed_ = false;
      if (ImgHpLogo->rect().contains(mouse->position().toPoint())) ImgHpLogo_Click();
    }
    // Handled left-button events stop here and do not travel on to the label or the dialog.
    return true;
  }
  return false;
}
