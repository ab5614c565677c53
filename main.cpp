// quovask: a small character that lives on the desktop.
#include <QApplication>

#include <cstdlib>

#include "character/form1.h"
#include "common/appdir.h"
#include "common/platform/session.h"
#include "common/platform/windowmanager.h"
#include "common/random.h"

#ifdef QV_TEST_BUILD
#include <QAction>
#include <QMenu>

#include <cstdio>
#include <sstream>
#include <vector>

#include "dialogs/form3.h"

namespace {

// The test build's random source: the draws listed in QV_TEST_DRAWS first, then a
// generator seeded from QV_TEST_SEED (or the clock). The shipped program has neither.
class TestRandom final : public qv::RandomSource {
 public:
  TestRandom() : seeded_(std::getenv("QV_TEST_SEED") ? std::strtoull(std::getenv("QV_TEST_SEED"), nullptr, 10)
                                                     : qv::ClockSeed()) {
    if (const char* list = std::getenv("QV_TEST_DRAWS")) {
      std::stringstream in(list);
      for (std::string item; std::getline(in, item, ',');) draws_.push_back(std::strtod(item.c_str(), nullptr));
    }
  }
  double next() override { return pos_ < draws_.size() ? draws_[pos_++] : seeded_.next(); }

 private:
  qv::SeededRandom seeded_;
  std::vector<double> draws_;
  std::size_t pos_ = 0;
};

// Tells the tests what the menu shows each time it opens, since a check mark cannot be
// read from outside the process.
void ReportMenu(qv::Form3* form3) {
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
void ReportSiteOpens(qv::Form3* form3) {
  form3->setSiteOpener([](const QUrl& url) {
    std::printf("open-site %s\n", url.toString().toUtf8().constData());
    std::fflush(stdout);
  });
}

}  // namespace
#endif

int main(int argc, char** argv) {
  if (!qv::platform::PrepareDisplay()) return 1;
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  qv::platform::PrepareApplication();

#ifdef QV_TEST_BUILD
  TestRandom rng;
#else
  qv::SeededRandom rng(qv::ClockSeed());
#endif
  qv::Form1 form1(qv::AppDir(), rng);
  if (!form1.Form_Load()) return 0;
#ifdef QV_TEST_BUILD
  ReportMenu(form1.form3());
  ReportMenuItems(form1.form3()->mnuFile());
  ReportMenuItems(form1.form3()->item(qv::MenuId::Set)->menu());
  ReportSiteOpens(form1.form3());
#endif
  qv::platform::HideFromTaskbar(&form1);
  form1.show();
  return app.exec();
}
