#include "dialogs/frmsinp.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "buildinfo.h"
#include "common/appdir.h"
#include "common/numeric.h"
#include "common/platform.h"
#include "common/settings.h"
#include "dialogs/speechstore.h"

namespace {

namespace platform = qv::platform;

struct Twips {
  int left, top, width, height;
};

constexpr int ClientWidth = 4680, ClientHeight = 4575;
constexpr Twips Label2Place{240, 120, 1935, 255};
constexpr Twips Label1Place{2280, 120, 1215, 255};
constexpr Twips Label10Place{240, 480, 4335, 735};
constexpr Twips Line1Place{120, 1320, 4440, 30};  // a 2-pixel rule, top edge on its y
constexpr Twips Command1Place{1320, 4080, 975, 375};
constexpr Twips Command2Place{2640, 4080, 975, 375};
constexpr int RowLabelLeft = 240, RowLabelWidth = 735, RowLabelHeight = 255;
constexpr int BoxLeft = 960, BoxWidth = 3615, BoxHeight = 270;
constexpr std::array<int, qv::MaxRows> RowTop{1560, 1920, 2280, 2640, 3000, 3360, 3720};
constexpr std::array<const char*, qv::MaxRows> RowCaption{"１行目", "２行目", "３行目", "４行目",
                                                          "５行目", "６行目", "７行目"};

// One under the other: CR LF in the design, a line break for the label.
constexpr std::array<const char*, 3> Instructions{
    "セリフは\uFF64全て全角で表示されます\uFF61",
    "半角で入力した場合も全角で表示されます。",
    "また、「／」および「/」は、改行文字として使用していますので入力出来ません。",
};


// Fixed single border: a close box and the window menu, no minimise or maximise box.
constexpr qv::TitleBar Frame{.windowMenu = true, .closeBox = true};

void Place(QWidget* w, const Twips& t, platform::TwipsFactors f) {
  w->setGeometry(qv::TwipsToPx(t.left, f.x), qv::TwipsToPx(t.top, f.y),
                 qv::TwipsToPx(t.width, f.x), qv::TwipsToPx(t.height, f.y));
}

}  // namespace

frmSInp::frmSInp(std::string appDir, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      appDir_(std::move(appDir)) {
  showMessage = [this](QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QString::fromUtf8(qv::build::ProgramTitle), text, QMessageBox::Ok, this);
    box.exec();
  };

  const platform::TwipsFactors f = platform::TwipsPerPixel();
  setWindowTitle(QStringLiteral("セリフ入力フォーム"));
  setFont(platform::ProgramFont(9));
  setFixedSize(qv::TwipsToPx(ClientWidth, f.x), qv::TwipsToPx(ClientHeight, f.y));

  Label2 = new QLabel(QStringLiteral("現在のセリフの数は、"), this);
  Place(Label2, Label2Place, f);
  Label1 = new QLabel(this);
  Place(Label1, Label1Place, f);
  Label10 = new QLabel(this);
  Label10->setWordWrap(true);
  Label10->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Place(Label10, Label10Place, f);

  Line1 = new QFrame(this);
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Sunken);
  Place(Line1, Line1Place, f);
  Line1->resize(Line1->width(), 2);

  for (int r = 0; r < qv::MaxRows; ++r) {
    RowLabel[r] = new QLabel(QString::fromUtf8(RowCaption[r]), this);
    Place(RowLabel[r], {RowLabelLeft, RowTop[r], RowLabelWidth, RowLabelHeight}, f);
    Text1[r] = new QLineEdit(this);
    Place(Text1[r], {BoxLeft, RowTop[r], BoxWidth, BoxHeight}, f);
    connect(Text1[r], &QLineEdit::textChanged, this, [this, r] { Text1_Change(r); });
  }

  Command1 = new QPushButton(QStringLiteral("入\u3000力"), this);
  Place(Command1, Command1Place, f);
  Command2 = new QPushButton(QStringLiteral("リセット"), this);
  Place(Command2, Command2Place, f);
  for (QPushButton* b : {Command1, Command2}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(Command1, &QPushButton::clicked, this, &frmSInp::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmSInp::Command2_Click);

  // From the bottom box up, then the buttons; the dialog opens in the bottom box.
  for (int r = qv::MaxRows - 1; r > 0; --r) setTabOrder(Text1[r], Text1[r - 1]);
  setTabOrder(Text1[0], Command2);
  setTabOrder(Command2, Command1);
  Text1[qv::MaxRows - 1]->setFocus();

  Form_Load();
  platform::SetTitleBar(this, Frame);
}

void frmSInp::Form_Load() {
  PrevText.fill(QString());
  setWindowIcon(platform::ProgramIcon());
  Label1->setText(QString::number(qv::SettingsFile(appDir_).readInt(qv::KeyST, 1)));
  QStringList lines;
  for (const char* line : Instructions) lines << QString::fromUtf8(line);
  Label10->setText(lines.join('\n'));
  // Wrapped, the lines may need a little more than the design height; the rule below has room.
  Label10->resize(Label10->width(),
                  std::max(Label10->height(), Label10->heightForWidth(Label10->width())));
}

void frmSInp::Command1_Click() {
  for (QLineEdit* box : Text1)
    box->setText(QString::fromStdU16String(qv::RemoveSolidi(box->text().toStdU16String())));

  qv::SpeechBoxes boxes;
  for (int r = 0; r < qv::MaxRows; ++r) boxes[r] = Text1[r]->text().toStdU16String();
  if (qv::IsEmptyLine(qv::JoinBoxes(boxes))) {
    showMessage(QMessageBox::NoIcon, QStringLiteral("何か入力してください。"));
    return;
  }

  setBoxesEnabled(false);
  platform::SetBusyPointer(true);
  const qv::StoreResult result = qv::StoreSpeechLine(appDir_, boxes);
  const bool saved = result.status == qv::StoreStatus::Stored || result.status == qv::StoreStatus::NotCounted;
  if (saved) Label1->setText(QString::number(result.newCount));
  setBoxesEnabled(true);
  platform::SetBusyPointer(false);

  if (result.status != qv::StoreStatus::Stored)
    showMessage(QMessageBox::Warning, QString::fromStdString(qv::StoreProblemText(result, appDir_)));
  // A line not saved stays in the boxes, so the user can change it and store again.
  if (saved)
    for (QLineEdit* box : Text1) box->setText(QString());
}

void frmSInp::Command2_Click() {
  for (QLineEdit* box : Text1) box->setText(QString());
}

void frmSInp::Text1_Change(int index) {
  QLineEdit* box = Text1[index];
  if (qv::HasSolidus(box->text().toStdU16String())) {
    // The caret goes back to where the undone edit began, not to the end of the box.
    const QString before = PrevText[index];
    const qsizetype grown = std::max<qsizetype>(box->text().size() - before.size(), 0);
    const qsizetype caret = std::clamp<qsizetype>(box->cursorPosition() - grown, 0, before.size());
    // The restore re-enters this handler for the same box, which finds no solidus.
    box->setText(before);
    box->setCursorPosition(static_cast<int>(caret));
  }
  PrevText[index] = box->text();
}

void frmSInp::keyPressEvent(QKeyEvent* event) {
  // Where no window manager draws a close box, the modal dialog would hold the character
  // for good; there Esc is the close box. Asked at each press, since one may start or end.
  if (event->matches(QKeySequence::Cancel) && !platform::WindowManagerRuns()) {
    close();
    return;
  }
  // Neither button is default or cancel: Enter and Esc mean nothing to this dialog.
  if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Return ||
      event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmSInp::setBoxesEnabled(bool on) {
  for (QLineEdit* box : Text1) box->setEnabled(on);
}
