#pragma once
#include <QDialog>
#include <QUrl>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// The version dialog: program name, version and a link to the maker's web site.
class frmInfo : public QDialog {
  Q_OBJECT

 public:
  using SiteOpener = std::function<void(const QUrl& url)>;

  // `openSite` opens the site address; by default the desktop's browser does.
  explicit frmInfo(SiteOpener openSite = {}, QWidget* parent = nullptr);

  void Form_Load();
  void cmdOK_Click();
  void ImgHpLogo_Click();
  void Command1_Click();

  QLabel* Image1;
  std::array<QLabel*, 1> lblTitle;
  QLabel* lblVer;
  QLabel* lblOS;
  QLabel* lblDay;
  std::array<QFrame*, 2> lin;
  QLabel* lblURL;
  QPushButton* Command1;
  QLabel* lblCopyright;
  QLabel* ImgHpLogo;
  QPushButton* cmdOK;

 public slots:
  // Esc, and the platform's close command, end the dialog just as OK does.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SiteOpener openSite_;
  bool logoPressed_ = false;
};
