#pragma once
#include <QUrl>
#include <QWidget>

#include <functional>

#include <map>
#include <string>

#include "dialogs/menutree.h"

class QAction;
class QMenu;

namespace qv {

// The hidden menu host: owns the context menu and the always-on-top flag, which lives only
// in the check mark of mnuSet01.
class Form3 : public QWidget {
  Q_OBJECT

 public:
  // `form1` is the character window whose z-order the toggle changes.
  Form3(QWidget* form1, std::string appDir);

  QMenu* mnuFile() const { return mnuFile_; }
  QAction* item(MenuId id) const { return items_.at(id); }

  bool AlwaysOnTop() const;
  void SetAlwaysOnTop(bool on);

  // Places a window about to be shown modally after the flag: topmost, or the top of the
  // ordinary windows.
  void ApplyOnTop(QWidget* window) const;

  // How the version dialog opens the site; the desktop's browser unless set.
  void setSiteOpener(std::function<void(const QUrl&)> opener) { siteOpener_ = std::move(opener); }

  void mnuEnd_Click();
  void mnuVer_Click();
  void mnuSI_Click();
  void mnuSet01_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createMenu();

  QWidget* form1_;
  std::string appDir_;
  QMenu* mnuFile_ = nullptr;          // the context menu; a child of this host, which deletes it
  std::map<MenuId, QAction*> items_;  // every entry of the menu tree, submenus and separators too
  std::function<void(const QUrl&)> siteOpener_;
};

}  // namespace qv
