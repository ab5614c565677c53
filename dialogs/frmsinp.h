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
  void Text1_Change(int index);  // the solidus filter

  // Every message box goes through here, so a test can take it instead of a blocking exec().
  std::function<void(QMessageBox::Icon icon, const QString& text)> showMessage;

  // Each box's last accepted text, which an edit that brings in a solidus puts back.
  std::array<QString, qv::MaxRows> PrevText;

  QLabel* Label1;   // the line count ST
  QLabel* Label2;   // the caption before the count
  QLabel* Label10;  // the three instruction lines
  QFrame* Line1;    // the rule between the instructions and the rows
  std::array<QLabel*, qv::MaxRows> RowLabel;  // the row captions, Label3 to Label9
  std::array<QLineEdit*, qv::MaxRows> Text1;  // the row boxes, top to bottom
  QPushButton* Command1;  // "入　力": stores the rows as one line
  QPushButton* Command2;  // "リセット": empties the boxes

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void setBoxesEnabled(bool on);

  std::string appDir_;
};
