// The two dialogs as windows, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <memory>
#include <vector>

#include "buildinfo.h"
#include "common/appdir.h"
#include "common/platform.h"
#include "common/settings.h"
#include "dialogs/frminfo.h"
#include "dialogs/frmsinp.h"
#include "dialogs/versioninfo.h"
#include "support/named_rows.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qv::test::PrintTo;

// Focusable widgets in tab order, starting from `first`.
std::vector<QWidget*> TabChain(QWidget* first) {
  std::vector<QWidget*> chain;
  QWidget* w = first;
  // The focus chain is a ring, so the walk ends when it is back at `first`. The test comes after
  // the body because the walk also starts there.
  do {
    if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    w = w->nextInFocusChain();
  } while (w != first);
  return chain;
}

// A typed character as the keyboard delivers it, for text keyClicks cannot spell.
void Type(QWidget* w, const QString& text) {
  // The key code is 0, so the edit has just the text to go by. `sendEvent` delivers before it
  // returns, which lets callers check the box at once and lets the event live on the stack.
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
}

// --- speech input dialog

class SpeechDialogTest : public testing::Test {
 protected:
  struct Message {
    QMessageBox::Icon icon;
    QString text;
  };

  // The count is written before the dialog opens, because the dialog picks it up while loading. 3
  // differs from the 1 that is shown when the setting is missing.
  void SetUp() override {
    ASSERT_TRUE(qv::SettingsFile(dir.appDir()).writeInt(qv::KeyST, 3));
    open();
  }
  // Opens a fresh dialog, replacing an earlier one, so a test can change the files and call it
  // again. The hook records messages instead of showing them; a real message box would wait for a
  // click. It is set after construction, so a message raised while loading would not be recorded
  // here.
  void open() {
    dlg = std::make_unique<frmSInp>(dir.appDir());
    dlg->showMessage = [this](QMessageBox::Icon icon, const QString& text) {
      messages.push_back({icon, text});
    };
  }
  // Reads the file anew on each call, so it shows what was stored and not what the dialog
  // remembers. -999 tells a missing value from a real count.
  std::int32_t st() const { return qv::SettingsFile(dir.appDir()).readInt(qv::KeyST, -999); }
  QLineEdit* box(int i) const { return dlg->Text1[i]; }

  // Declared before `dlg`, so the folder is destroyed after the dialog that works in it.
  qv::test::TempDir dir;
  std::unique_ptr<frmSInp> dlg;
  std::vector<Message> messages;
};

TEST_F(SpeechDialogTest, LoadShowsTheCountAndTheInstructions) {
  EXPECT_EQ(dlg->windowTitle(), "セリフ入力フォーム");
  EXPECT_EQ(dlg->Label2->text(), "現在のセリフの数は、");
  EXPECT_EQ(dlg->Label1->text(), "3");
  // The escapes are the half-width comma and full stop, which are easily mistaken for the
  // full-width ones used in the rest of the text.
  EXPECT_EQ(dlg->Label10->text(),
            "セリフは\uFF64全て全角で表示されます\uFF61\n"
            "半角で入力した場合も全角で表示されます。\n"
            "また、「／」および「/」は、改行文字として使用していますので入力出来ません。");
  EXPECT_EQ(dlg->Command1->text(), "入\u3000力");
  EXPECT_EQ(dlg->Command2->text(), "リセット");
  EXPECT_EQ(dlg->RowLabel[0]->text(), "１行目");
  EXPECT_EQ(dlg->RowLabel[6]->text(), "７行目");
  // Icons have no equality of their own, so both are rendered at the same size and compared as
  // images.
  EXPECT_EQ(dlg->windowIcon().pixmap(32, 32).toImage(),
            qv::platform::ProgramIcon().pixmap(32, 32).toImage());
}

TEST_F(SpeechDialogTest, MissingCountShowsOne) {
  fs::remove(dir.file(qv::SettingsFileName));
  // A second dialog is needed: the one from `SetUp` has already loaded the 3.
  open();
  EXPECT_EQ(dlg->Label1->text(), "1");
}

TEST_F(SpeechDialogTest, BoxesAreLaidOutInRowsWithFixedSize) {
  // Equal minimum and maximum sizes are what keeps the user from resizing the window.
  EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());
  EXPECT_FALSE(dlg->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dlg->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(dlg->windowFlags() & Qt::WindowCloseButtonHint);
  // Starts at 1 because each row is compared with the one above it.
  for (int r = 1; r < qv::MaxRows; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(box(r)->x(), box(0)->x());
    EXPECT_GT(box(r)->y(), box(r - 1)->geometry().bottom());
    EXPECT_EQ(dlg->RowLabel[r]->y(), box(r)->y());
  }
  EXPECT_LE(box(0)->geometry().right(), dlg->width());
  EXPECT_LE(dlg->Command1->geometry().bottom(), dlg->height());
  EXPECT_GT(dlg->Command1->y(), box(6)->geometry().bottom());
}

TEST_F(SpeechDialogTest, InstructionsAreNotCutOff) {
  QLabel* text = dlg->Label10;
  // The text wraps, so the height it needs depends on the width the label was given.
  EXPECT_GE(text->height(), text->heightForWidth(text->width()));
  EXPECT_LT(text->geometry().bottom(), dlg->Line1->y());
  for (QLabel* label : {dlg->Label2, dlg->RowLabel[0]}) {
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_GE(label->height(), label->fontMetrics().height());
  }
  QPushButton* reset = dlg->Command2;
  // Leaves 8 pixels of the button's width for its frame.
  EXPECT_LT(reset->fontMetrics().horizontalAdvance(reset->text()), reset->width() - 8);
}

TEST_F(SpeechDialogTest, OpensInTheBottomBoxAndTabsUpward) {
  dlg->show();
  // Focus is reported just for the active window, so wait for activation before asking.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
  EXPECT_EQ(QApplication::focusWidget(), box(6));
  std::vector<QWidget*> expected{box(6), box(5), box(4), box(3), box(2), box(1), box(0),
                                 dlg->Command2, dlg->Command1};
  EXPECT_EQ(TabChain(box(6)), expected);
  // Without a default button, Enter in a box has nothing to press.
  EXPECT_FALSE(dlg->Command1->isDefault());
  EXPECT_FALSE(dlg->Command2->isDefault());
}

TEST_F(SpeechDialogTest, EnterAndEscDoNothingButTheCloseBoxCloses) {
  // With text in a box, an Enter that reached the store button would write the speech file, which
  // the checks below would see.
  box(6)->setText("a");
  dlg->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
  // The dialog, an edit and a button each get the keys directly, since each handles key presses in
  // its own way before passing them on.
  for (QWidget* target : std::vector<QWidget*>{dlg.get(), box(6), dlg->Command1}) {
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
      SCOPED_TRACE(testing::Message() << target->metaObject()->className() << " key " << key);
      QTest::keyClick(target, key);
      EXPECT_TRUE(dlg->isVisible());
    }
  }
  EXPECT_TRUE(messages.empty());  // nothing was stored either
  EXPECT_FALSE(dir.exists(qv::SpeechFileName));
  EXPECT_TRUE(dlg->close());
  EXPECT_FALSE(dlg->isVisible());
}

TEST_F(SpeechDialogTest, TypedSolidusUndoesTheKeystroke) {
  QTest::keyClicks(box(3), "ab");
  ASSERT_EQ(box(3)->text(), "ab");
  // Puts the cursor between the letters. `setText` moves it to the end, so a restore that forgot
  // the cursor would leave it at 2 and the later "c" would give "abc" instead of "acb".
  box(3)->setCursorPosition(1);
  QTest::keyClicks(box(3), "/");
  EXPECT_EQ(box(3)->text(), "ab");
  Type(box(3), "／");
  EXPECT_EQ(box(3)->text(), "ab");
  EXPECT_EQ(box(3)->cursorPosition(), 1);  // where the undone keystroke went
  QTest::keyClicks(box(3), "c");
  EXPECT_EQ(box(3)->text(), "acb");
  EXPECT_EQ(dlg->PrevText[3], "acb");
}

TEST_F(SpeechDialogTest, PastedSolidusUndoesTheWholePaste) {
  box(0)->setText("ab");
  // The paste makes "ax/yb" for a moment; the whole insertion has to go, including the x and y
  // around the solidus.
  box(0)->setCursorPosition(1);
  box(0)->insert("x/y");
  EXPECT_EQ(box(0)->text(), "ab");
  EXPECT_EQ(box(0)->cursorPosition(), 1);
  // Moves the cursor to the end without selecting, so the next insert appends and replaces
  // nothing.
  box(0)->end(false);
  box(0)->insert("cd");
  EXPECT_EQ(box(0)->text(), "abcd");
  box(0)->insert("／");
  EXPECT_EQ(box(0)->text(), "abcd");
  EXPECT_EQ(dlg->PrevText[0], "abcd");
}

TEST_F(SpeechDialogTest, ProgramSetTextIsFilteredAndTheNestedRunKeepsPrevText) {
  box(2)->setText("ok");
  // A second filled box shows that the remembered text is kept per box.
  box(5)->setText("other");
  QSignalSpy changes(box(2), &QLineEdit::textChanged);
  box(2)->setText("a／b");
  EXPECT_EQ(box(2)->text(), "ok");
  // The restore runs inside the edit's own handler, so the spy, connected after it, sees
  // the restore first.
  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes[0][0].toString(), "ok");
  EXPECT_EQ(changes[1][0].toString(), "a／b");
  // The outer run of the handler finishes after the nested one; if it then stored the text it was
  // called with, "a／b" would become the text to restore next time.
  EXPECT_EQ(dlg->PrevText[2], "ok");
  EXPECT_EQ(dlg->PrevText[5], "other");
}

TEST_F(SpeechDialogTest, ResetEmptiesTheBoxesOnly) {
  dir.write(qv::SpeechFileName, "x\r\n");
  // Compared as a whole file below, so a change to another setting or to the layout would show as
  // well.
  const std::string ini = dir.read(qv::SettingsFileName);
  for (int r = 0; r < qv::MaxRows; ++r) box(r)->setText(QString("row%1").arg(r));
  dlg->Command2_Click();
  for (int r = 0; r < qv::MaxRows; ++r) {
    EXPECT_TRUE(box(r)->text().isEmpty());
    EXPECT_TRUE(dlg->PrevText[r].isEmpty());
  }
  EXPECT_EQ(dir.read(qv::SpeechFileName), "x\r\n");
  EXPECT_EQ(dir.read(qv::SettingsFileName), ini);
  EXPECT_EQ(dlg->Label1->text(), "3");
}

TEST_F(SpeechDialogTest, StoreAppendsCountsAndEmptiesTheBoxes) {
  box(0)->setText("a");
  box(2)->setText("b");
  dlg->Command1_Click();
  EXPECT_TRUE(messages.empty());
  // Rows 0 and 2 are filled. The empty row between them keeps its place, hence two solidi in a
  // row, while the empty rows 3 to 6 after the last text add nothing. Half-width letters are
  // stored full-width: "a" becomes 82 81.
  EXPECT_EQ(dir.read(qv::SpeechFileName), "\x82\x81\x81\x5E\x81\x5E\x82\x82\r\n");  // ａ／／ｂ
  EXPECT_EQ(st(), 4);
  EXPECT_EQ(dlg->Label1->text(), "4");
  for (int r = 0; r < qv::MaxRows; ++r) {
    EXPECT_TRUE(box(r)->text().isEmpty());
    EXPECT_TRUE(box(r)->isEnabled());
    EXPECT_TRUE(dlg->PrevText[r].isEmpty());
  }
  // No override cursor may be left once the store is done, or the whole application would keep
  // showing it.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // The count comes from the file, not from the label.
  ASSERT_TRUE(qv::SettingsFile(dir.appDir()).writeInt(qv::KeyST, 20));
  box(6)->setText("c");
  dlg->Command1_Click();
  // 20 from the file plus 1; counting on from the label's 4 would give 5.
  EXPECT_EQ(dlg->Label1->text(), "21");
}

// A solidus that reached a box past the filter (its change signal blocked) is no row break.
TEST_F(SpeechDialogTest, StoreRemovesSolidiTheFilterDidNotSee) {
  {
    // The blocker lasts to the end of this block, so the dialog's signals work again before the
    // store is clicked.
    const QSignalBlocker quiet(box(0));
    box(0)->setText("a/b／c");
  }
  dlg->Command1_Click();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(dir.read(qv::SpeechFileName), "\x82\x81\x82\x82\x82\x83\r\n");  // ａｂｃ
}

// The line is saved, so the boxes empty as after any store; the label keeps the file's count.
TEST_F(SpeechDialogTest, LineSavedButNotCountedIsTold) {
  // The count can still be read but not written, so the store gets past the speech line and fails
  // at the count.
  fs::permissions(dir.file(qv::SettingsFileName), fs::perms::owner_read);
  box(0)->setText("a");
  dlg->Command1_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(messages[0].text.startsWith("セリフは保存しましたが、セリフの数に入れられなかった"))
      << messages[0].text.toStdString();
  EXPECT_EQ(dir.read(qv::SpeechFileName), "\x82\x81\r\n");
  EXPECT_EQ(st(), 3);
  EXPECT_EQ(dlg->Label1->text(), "3");
  for (QLineEdit* b : dlg->Text1) {
    EXPECT_TRUE(b->text().isEmpty());
    EXPECT_TRUE(b->isEnabled());
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SpeechDialogTest, EmptyStoreOnlyAsksForInput) {
  dlg->Command1_Click();
  ASSERT_EQ(messages.size(), 1u);
  // Asking for input is not a warning, so it carries no icon, unlike the two kinds of failure.
  EXPECT_EQ(messages[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(messages[0].text, "何か入力してください。");
  EXPECT_FALSE(dir.exists(qv::SpeechFileName));
  EXPECT_EQ(st(), 3);
  EXPECT_EQ(dlg->Label1->text(), "3");
}

// One way for a store to fail before anything is saved. A null `inMessage` means that the message
// must name the path of the speech file, which is known only once the temporary folder exists.
struct FailureCase {
  const char* name;
  const char* text;
  bool folderInPlace;
  const char* inMessage;
};

// `SpeechDialogTest` is already a `testing::Test`, so the parameter comes in through the interface
// class; `TestWithParam` would bring a second `Test` base.
class SpeechDialogFailureTest : public SpeechDialogTest,
                                public testing::WithParamInterface<FailureCase> {};

TEST_P(SpeechDialogFailureTest, KeepsTheBoxesAndTheCount) {
  const FailureCase& c = GetParam();
  // A folder under the file's name makes opening it for writing fail.
  if (c.folderInPlace) fs::create_directory(dir.file(qv::SpeechFileName));
  box(1)->setText(QString::fromUtf8(c.text));
  dlg->Command1_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
  QString expected = c.inMessage ? QString::fromUtf8(c.inMessage)
                                 : QString::fromStdString(dir.file(qv::SpeechFileName));
  EXPECT_TRUE(messages[0].text.contains(expected)) << messages[0].text.toStdString();
  // The text stays so that the user can correct it and try again. This differs from a line that
  // was saved but not counted, where keeping it would invite storing it twice.
  EXPECT_EQ(box(1)->text(), QString::fromUtf8(c.text));
  for (QLineEdit* b : dlg->Text1) EXPECT_TRUE(b->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(st(), 3);
  EXPECT_EQ(dlg->Label1->text(), "3");
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeechDialogFailureTest,
    testing::Values(FailureCase{"FolderInPlaceOfTheFile", "a", true, nullptr},
                    FailureCase{"CharacterOutsideCodePage", "a😀", false, "😀"}),
    qv::test::RowName);

// --- version dialog

class VersionDialogTest : public testing::Test {
 protected:
  // At 96 dpi a pixel is 1440 / 96 = 15 twips, and the fixed places in these tests hold just
  // there. Skipping in `SetUp` also keeps the test body from running with a null `dlg`.
  void SetUp() override {
    const auto f = qv::platform::TwipsPerPixel();
    if (f.x != 15 || f.y != 15) GTEST_SKIP() << "the pixel places hold on a 15-twips screen";
    // The dialog gets a function that records addresses, so no browser is started.
    dlg = std::make_unique<frmInfo>([this](const QUrl& url) { opened.push_back(url); });
  }

  std::unique_ptr<frmInfo> dlg;
  std::vector<QUrl> opened;
};

TEST_F(VersionDialogTest, HasTheDesignSizeAndCentresOK) {
  EXPECT_EQ(dlg->windowTitle(), "バージョン情報");
  EXPECT_EQ(dlg->size(), QSize(323, 184));
  EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());
  // Centred: (323 - 97) / 2 = 113.
  EXPECT_EQ(dlg->cmdOK->geometry(), QRect(113, 152, 97, 25));
  EXPECT_EQ(dlg->Command1->geometry(), QRect(152, 80, 145, 25));
  EXPECT_EQ(dlg->ImgHpLogo->geometry(), QRect(208, 120, 63, 16));
  EXPECT_EQ(dlg->Image1->geometry(), QRect(0, 8, 32, 32));
  EXPECT_FALSE(dlg->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dlg->windowFlags() & Qt::WindowSystemMenuHint);
}

TEST_F(VersionDialogTest, ShowsTheVersionAndTheSite) {
  EXPECT_EQ(dlg->lblTitle[0]->text(), qv::build::ProductName);
  EXPECT_EQ(dlg->lblVer->text(), QString::fromStdString(qv::VersionLabelText()));
  EXPECT_EQ(dlg->lblVer->x(), 232);
  // The version text varies with the build, so its label is checked against what it needs and not
  // against a fixed width.
  EXPECT_GE(dlg->lblVer->width(), dlg->lblVer->sizeHint().width());
  EXPECT_EQ(dlg->lblOS->text(), "for Windows98/98SE/ME/XP");
  EXPECT_EQ(dlg->lblDay->text(), "2004年03月07日");
  EXPECT_EQ(dlg->lblURL->text(), "最新版は、こちら→");
  const QString site = QString::fromUtf8(qv::build::SiteAddress);
  if (dlg->Command1->toolTip().isEmpty()) {
    EXPECT_EQ(dlg->Command1->text(), site);
  } else {  // too long for the button: its beginning, and all of it in the tooltip
    EXPECT_EQ(dlg->Command1->toolTip(), site);
    // The button's last character stands for the part that was cut, so it is dropped before the
    // comparison.
    EXPECT_TRUE(site.startsWith(dlg->Command1->text().chopped(1)));
  }
  EXPECT_EQ(dlg->lblCopyright->text(), qv::build::AuthorCredit);
  EXPECT_EQ(dlg->ImgHpLogo->toolTip(), qv::build::SiteName);
  EXPECT_EQ(dlg->Image1->pixmap().toImage(), qv::platform::ProgramIcon().pixmap(32, 32).toImage());
  EXPECT_EQ(dlg->ImgHpLogo->pixmap().toImage(), QImage(":/assets/logo.bmp"));
}

TEST_F(VersionDialogTest, EveryTextFitsItsControl) {
  for (QWidget* w : std::vector<QWidget*>{dlg->lblTitle[0], dlg->lblVer, dlg->lblOS, dlg->lblDay,
                                          dlg->lblURL, dlg->lblCopyright, dlg->Command1,
                                          dlg->cmdOK}) {
    // Labels and buttons share no text accessor in a common base, but both have a `text` property,
    // so one loop serves both.
    SCOPED_TRACE(w->property("text").toString().toStdString());
    EXPECT_GE(w->width(), w->sizeHint().width());
    EXPECT_GE(w->height(), w->fontMetrics().height());
    EXPECT_TRUE(dlg->rect().contains(w->geometry()));
  }
}

TEST_F(VersionDialogTest, OKComesFirstAndOnlyTheButtonsTakeFocus) {
  dlg->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
  EXPECT_EQ(QApplication::focusWidget(), dlg->cmdOK);
  // The ring holds just the two buttons, so no label or picture can be reached with Tab.
  EXPECT_EQ(TabChain(dlg->cmdOK), (std::vector<QWidget*>{dlg->cmdOK, dlg->Command1}));
  EXPECT_TRUE(dlg->cmdOK->isDefault());
}

TEST_F(VersionDialogTest, EachClickOpensTheSiteOnceAndTheDialogStays) {
  dlg->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
  const QUrl site(QString::fromUtf8(qv::build::SiteAddress));

  QTest::mouseClick(dlg->Command1, Qt::LeftButton);
  EXPECT_EQ(opened, std::vector<QUrl>{site});
  QTest::mouseClick(dlg->ImgHpLogo, Qt::LeftButton);
  QTest::mouseClick(dlg->ImgHpLogo, Qt::LeftButton);
  // Two clicks on the logo count as two, and the earlier entry from the button stays in the list.
  EXPECT_EQ(opened, (std::vector<QUrl>{site, site, site}));

  // These three must leave the count at 3: the logo answers to the left button alone, and the
  // credit and the icon are no links.
  QTest::mouseClick(dlg->ImgHpLogo, Qt::RightButton);
  QTest::mouseClick(dlg->lblCopyright, Qt::LeftButton);
  QTest::mouseClick(dlg->Image1, Qt::LeftButton);
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_TRUE(dlg->isVisible());
}

TEST_F(VersionDialogTest, OKEnterAndEscClose) {
  struct Way {
    const char* name;
    std::function<void(frmInfo&)> act;
  };
  const Way ways[] = {
      {"click OK", [](frmInfo& d) { QTest::mouseClick(d.cmdOK, Qt::LeftButton); }},
      {"Enter", [](frmInfo& d) { QTest::keyClick(&d, Qt::Key_Return); }},
      {"Esc", [](frmInfo& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"Esc on the link button",
       [](frmInfo& d) {
         // With the focus on the link button, Esc goes there first and has to travel on to the
         // dialog.
         d.Command1->setFocus();
         QTest::keyClick(d.Command1, Qt::Key_Escape);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // Each way closes its dialog, so each gets a new one. The fixture's own dialog is not shown
    // here.
    frmInfo d([this](const QUrl& url) { opened.push_back(url); });
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    way.act(d);
    EXPECT_FALSE(d.isVisible());
  }
  // In particular, Enter must press OK and not the link button.
  EXPECT_TRUE(opened.empty());
}

}  // namespace

// A main of its own is needed because widgets require a `QApplication`. The platform must be
// chosen before that object is built; a value already set in the environment is kept, so the tests
// can also run on a real screen.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qv::platform::PrepareApplication();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
