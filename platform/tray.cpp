#include "platform/tray.h"

#include "platform/forms.h"
#include "platform/menus.h"

TCoolTrayIcon::TCoolTrayIcon(TComponent* owner, std::string name)
    : TComponent(owner, std::move(name)), window_(native::TrayCreate(*this)) {}

TCoolTrayIcon::~TCoolTrayIcon() {
  Application->RemoveMinimizeHandler(this);
  if (iconVisible_) native::TrayRemove(window_);
  native::TrayDestroy(window_);
}

void TCoolTrayIcon::SetIconVisible(bool visible) {
  if (visible) {
    native::TrayShow(window_, Hint);  // refused while no shell runs: added again on TaskbarCreated
  } else if (iconVisible_) {
    native::TrayRemove(window_);
  }
  iconVisible_ = visible;
}

void TCoolTrayIcon::SetMinimizeToTray(bool on) {
  if (on == minimizeToTray_) return;
  minimizeToTray_ = on;
  if (on) {
    Application->AddMinimizeHandler(this, [this] {
      HideMainForm();
      SetIconVisible(true);
    });
  } else {
    Application->RemoveMinimizeHandler(this);
  }
}

void TCoolTrayIcon::ShowMainForm() {
  TForm* form = Application->MainForm();
  if (!form) return;
  if (Application->Minimized()) Application->Restore();
  form->Restore();
  form->Show();
  form->BringToFront();
}

void TCoolTrayIcon::HideMainForm() {
  if (TForm* form = Application->MainForm()) form->Hide();
}

void TCoolTrayIcon::NativeClick() {
  Application->Guard([&] {
    if (OnClick) OnClick(this);
  });
}

void TCoolTrayIcon::NativeDoubleClick() {
  if (!PopupMenu) return;
  if (TMenuItem* item = PopupMenu->Items().DefaultItem()) item->Click();
}

void TCoolTrayIcon::NativeRightButton() {
  if (!PopupMenu) return;
  if (TMenuItem* chosen = native::ShowTrayMenu(window_, PopupMenu->Items())) chosen->Click();
}

void TCoolTrayIcon::NativeTaskbarCreated() {
  if (iconVisible_) native::TrayShow(window_, Hint);
}
