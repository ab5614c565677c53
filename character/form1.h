#pragma once
// How the program fits together: Form1 (this window) owns the wandering Engine
// (character/engine.h), which decides every 400 ms tick where the window goes and which
// frame it shows; Form1 only moves the window, shows the frame and cuts the window to it
// (common/shaping.h). When a speak action is used up, ShowBalloon opens the balloon Form2
// (balloon/form2.h) modally; its text comes from balloon/speech.h and its layout from
// balloon/layout.h. A right press pops up the menu of the hidden host Form3
// (dialogs/form3.h), which holds the always-on-top flag and opens the two dialogs.
// Everything that needs no window lives in the qvcore library and is tested without one.
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <string>

#include "character/engine.h"
#include "character/frameset.h"
#include "common/platform/session.h"
#include "common/platform/windowpicture.h"
#include "common/platform/windowplace.h"
#include "common/random.h"

class QLockFile;

namespace qv {

class Form3;

// The character window.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  Form1(std::string appDir, RandomSource& rng);
  ~Form1() override;

  // False when another instance runs: the program then ends without a window.
  bool Form_Load();

  Form3* form3() const { return form3_.get(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class WindowWorld;

  void Form_MouseDown(int button);
  void Timer1_Timer();
  void SetFrameRgn(int frameNo);
  void ShowBalloon();
  void loadFrames();
  void showPicture(const QImage& picture);

  std::string appDir_;
  RandomSource& rng_;
  std::unique_ptr<QLockFile> instanceLock_;
  std::unique_ptr<Form3> form3_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<WindowWorld> world_;
  std::unique_ptr<platform::WindowPlace> place_;  // where the X server has this window
  std::unique_ptr<platform::WindowPicture> shown_;  // the frame, painted by the X server
  std::array<QImage, FrameCount> Picture1;  // every frame slot's picture, the filled slots too
  QImage picture_;  // the window's own picture: the current frame
  QTimer Timer1;    // the 400 ms tick of the wandering
  platform::TwipsFactors twips_;
  bool manualDrag_ = false;  // moving the window ourselves where there is no window manager
  QPoint dragOffset_;
};

}  // namespace qv
