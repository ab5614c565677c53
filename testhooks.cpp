#include "testhooks.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "character/form1.h"
#include "dialogs/form3.h"
#include "dialogs/frmsinp.h"

namespace qv::testhooks {
namespace {

std::uint64_t SeedFromEnvironment() {
  const char* seed = std::getenv("QV_TEST_SEED");
  return seed ? std::strtoull(seed, nullptr, 10) : ClockSeed();
}

// Tells the tests what the menu shows each time it opens, since a check mark cannot be
// read from outside the process.
void ReportMenu(Form3* form3) {
  QObject::connect(form3->mnuFile(), &QMenu::aboutToShow, form3, [form3] {
    std::printf("menu-shown always-on-top=%s entries=", form3->AlwaysOnTop() ? "on" : "off");
    for (QAction* a : form3->mnuFile()->actions())
      std::printf("[%s]", a->isSeparator() ? "-" : a->text().toUtf8().constData());
    std::printf("\n");
    std::fflush(stdout);
  });
}

// Tells the tests where each entry of a menu lies when it opens (x, y, width and height
// in the menu), so that they can point at one.
void ReportMenuItems(QMenu* menu) {
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
    std::printf("menu-items %s", menu->objectName().toUtf8().constData());
    for (QAction* a : menu->actions()) {
      const QRect r = menu->actionGeometry(a);
      std::printf(" %d,%d,%d,%d", r.x(), r.y(), r.width(), r.height());
    }
    std::printf("\n");
    std::fflush(stdout);
  });
}

// Tells the tests each time the site would open, instead of starting a browser.
void ReportSiteOpens(Form3* form3) {
  form3->setSiteOpener([](const QUrl& url) {
    std::printf("open-site %s\n", url.toString().toUtf8().constData());
    std::fflush(stdout);
  });
}

// Tells the tests what the speech dialog's boxes hold, top to bottom, as its store button
// is pressed: the store itself drops solidi, so only the boxes show what the typing left.
class ReportBoxesAtStore final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    auto* dialog = button ? qobject_cast<frmSInp*>(button->window()) : nullptr;
    if (!dialog || button != dialog->Command1) return false;
    std::printf("store-pressed boxes=");
    for (QLineEdit* box : dialog->Text1) std::printf("[%s]", box->text().toUtf8().constData());
    std::printf("\n");
    std::fflush(stdout);
    return false;
  }
};

}  // namespace

TestRandom::TestRandom() : seeded_(SeedFromEnvironment()) {
  if (const char* list = std::getenv("QV_TEST_DRAWS")) {
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) draws_.push_back(std::strtod(item.c_str(), nullptr));
  }
}

double TestRandom::next() { return pos_ < draws_.size() ? draws_[pos_++] : seeded_.next(); }

void Install(Form1& form1) {
  ReportMenu(form1.form3());
  ReportMenuItems(form1.form3()->mnuFile());
  ReportMenuItems(form1.form3()->item(MenuId::Set)->menu());
  ReportSiteOpens(form1.form3());
  qApp->installEventFilter(new ReportBoxesAtStore(qApp));
}

}  // namespace qv::testhooks
