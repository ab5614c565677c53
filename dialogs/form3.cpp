#include "dialogs/form3.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include "common/platform/session.h"
#include "common/platform/windowmanager.h"
#include "common/settings.h"
#include "dialogs/frminfo.h"
#include "dialogs/frmsinp.h"

namespace qv {

Form3::Form3(QWidget* form1, std::string appDir) : form1_(form1), appDir_(std::move(appDir)) {
  setWindowTitle(QStringLiteral("Form3"));
  createMenu();
}

void Form3::createMenu() {
  std::map<MenuId, QMenu*> menus;
  for (const MenuItemDef& def : MenuTree) {
    const QString caption = QString::fromUtf8(def.caption);
    switch (def.kind) {
      case MenuKind::TopItem:
        mnuFile_ = new QMenu(caption, this);
        mnuFile_->setObjectName(QString::fromUtf8(def.name));
        menus[def.id] = mnuFile_;
        items_[def.id] = mnuFile_->menuAction();
        break;
      case MenuKind::Submenu: {
        QMenu* sub = menus.at(def.parent)->addMenu(caption);
        sub->setObjectName(QString::fromUtf8(def.name));
        menus[def.id] = sub;
        items_[def.id] = sub->menuAction();
        break;
      }
      case MenuKind::Separator:
        items_[def.id] = menus.at(def.parent)->addSeparator();
        break;
      case MenuKind::CheckCommand:
      case MenuKind::Command:
        QAction* action = menus.at(def.parent)->addAction(caption);
        action->setCheckable(def.kind == MenuKind::CheckCommand);
        items_[def.id] = action;
        break;
    }
    items_[def.id]->setObjectName(QString::fromUtf8(def.name));
  }
  for (const auto& [id, menu] : menus) menu->installEventFilter(this);
  connect(items_[MenuId::End], &QAction::triggered, this, &Form3::mnuEnd_Click);
  connect(items_[MenuId::Ver], &QAction::triggered, this, &Form3::mnuVer_Click);
  connect(items_[MenuId::SI], &QAction::triggered, this, &Form3::mnuSI_Click);
  connect(items_[MenuId::Set01], &QAction::triggered, this, &Form3::mnuSet01_Click);
}

bool Form3::eventFilter(QObject* watched, QEvent* event) {
  // An item is chosen with the left button only: Qt would run it on a right or middle
  // release too, and a stray right click on "終了(&X)" would end the program. Presses
  // outside the menu still pass, so that any button dismisses it.
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const auto* menu = static_cast<QWidget*>(watched);
      return mouse->button() != Qt::LeftButton && menu->rect().contains(mouse->position().toPoint());
    }
    default:
      return QWidget::eventFilter(watched, event);
  }
}

bool Form3::AlwaysOnTop() const { return items_.at(MenuId::Set01)->isChecked(); }

void Form3::SetAlwaysOnTop(bool on) { items_.at(MenuId::Set01)->setChecked(on); }

void Form3::ApplyOnTop(QWidget* window) const {
  const bool on = AlwaysOnTop();
  platform::SetZOrder(window, on ? platform::InsertAfter::TopMost : platform::InsertAfter::Top);
}

void Form3::mnuEnd_Click() { platform::EndProgramNow(); }

void Form3::mnuVer_Click() {
  frmInfo dialog(siteOpener_);
  ApplyOnTop(&dialog);
  dialog.exec();
}

void Form3::mnuSI_Click() {
  frmSInp dialog(appDir_);
  ApplyOnTop(&dialog);
  dialog.exec();
}

void Form3::mnuSet01_Click() {
  // QAction flips its own check mark before it reports the click; put it back so that the
  // toggle keeps its order: window, then check mark, then file.
  const bool wasOn = !AlwaysOnTop();
  SetAlwaysOnTop(wasOn);
  const SettingsFile settings(appDir_);
  platform::SetZOrder(form1_, wasOn ? platform::InsertAfter::NoTopMost : platform::InsertAfter::TopMost);
  SetAlwaysOnTop(!wasOn);
  settings.writeString(KeySWP, wasOn ? "of" : "on");
}

}  // namespace qv
