// quovask: a small character that lives on the desktop.
#include <QApplication>

#include "character/form1.h"
#include "common/appdir.h"
#include "common/platform/session.h"
#include "common/platform/windowmanager.h"
#include "common/random.h"
#ifdef QV_TEST_BUILD
#include "testhooks.h"
#endif

int main(int argc, char** argv) {
  if (!qv::platform::PrepareDisplay()) return 1;
  QApplication app(argc, argv);
  // Qt would otherwise end the event loop when the last visible window closes, for example a
  // dialog closed while no other window shows.
  QApplication::setQuitOnLastWindowClosed(false);
  qv::platform::PrepareApplication();

#ifdef QV_TEST_BUILD
  qv::testhooks::TestRandom rng;
#else
  qv::SeededRandom rng(qv::ClockSeed());
#endif
  qv::Form1 form1(qv::AppDir(), rng);
  // A false return ends the process with status 0 before form1 is shown or the event loop starts.
  if (!form1.Form_Load()) return 0;
#ifdef QV_TEST_BUILD
  qv::testhooks::Install(form1);
#endif
  qv::platform::HideFromTaskbar(&form1);
  form1.show();
  return app.exec();
}
