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

  QLabel* Image1;                   // the program's icon
  std::array<QLabel*, 1> lblTitle;  // the program's name, in bold
  QLabel* lblVer;                   // "Ver" and the version's three numbers
  QLabel* lblOS;                    // the systems the program was made for
  QLabel* lblDay;                   // its release date
  std::array<QFrame*, 2> lin;       // the rules above and below the site's row
  QLabel* lblURL;                   // the caption that points at the site button
  QPushButton* Command1;            // shows the site's address and opens the site
  QLabel* lblCopyright;             // the author credit
  QLabel* ImgHpLogo;                // the site's logo: a click on it opens the site too
  QPushButton* cmdOK;               // closes the dialog, as Enter, Esc and the close command do

 public slots:
  // Esc, and the platform's close command, end the dialog just as OK does.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SiteOpener openSite_;
  bool logoPressed_ = false;
};
