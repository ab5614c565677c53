#pragma once
#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <array>
#include <functional>
#include <string>

#include "common/speechtext.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The speech input dialog: seven row boxes kept free of solidi, stored as one speech line.
class frmSInp : public QDialog {
  Q_OBJECT

 public:
  explicit frmSInp(std::string appDir, QWidget* parent = nullptr);

  void Form_Load();
  void Command1_Click();  // store
  void Command2_Click();  // reset
  void Text1_Change(int index);

  // Every message box goes through here, so a test can take it instead of a blocking exec().
  std::function<void(QMessageBox::Icon icon, const QString& text)> showMessage;

  std::array<QString, qv::MaxRows> PrevText;

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label10;
  QFrame* Line1;
  std::array<QLabel*, qv::MaxRows> RowLabel;  // Label3 to Label9
  std::array<QLineEdit*, qv::MaxRows> Text1;
  QPushButton* Command1;
  QPushButton* Command2;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void setBoxesEnabled(bool on);

  std::string appDir_;
};
