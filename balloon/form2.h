#pragma once
#include <QDialog>
#include <QImage>
#include <QTimer>

#include <array>
#include <cstdint>
#include <string>

#include "balloon/layout.h"
#include "common/random.h"

class QLabel;

namespace qv {

// The speech balloon: a borderless window cut to one of two balloon pictures, showing up
// to seven rows above the character, closed by its countdown or by any press on it.
class Form2 : public QDialog {
  Q_OBJECT

 public:
  // Builds the whole balloon at once, placed above the character, whose window `form1`
  // stands with its top-left corner at `form1Pos` (screen pixels).
  Form2(QWidget* form1, QPoint form1Pos, std::string appDir, RandomSource& rng);
  ~Form2() override;

  std::int16_t closeCount() const { return CloseCount; }
  QLabel* label(int k) const { return Label1[static_cast<std::size_t>(k)]; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_MouseDown();
  void Label1_MouseDown(int index);
  void Form_Load();
  void tmrClose_Timer();
  void SetBalloonRgn(int balloonNo);
  int PrepareSpeech();
  void createLabels();

  QPoint form1Pos_;
  std::string appDir_;
  RandomSource& rng_;
  std::array<QImage, 2> Picture1;   // the two balloons: 0 the big one, 1 the small one
  QImage picture_;                  // the one this balloon shows
  std::array<QLabel*, MaxRows> Label1{};  // the rows of the speech, top to bottom
  QTimer tmrClose;                  // the countdown, one step a second
  std::int16_t CloseCount = 0;      // its steps left before the balloon closes
};

}  // namespace qv
