#include "platform/tray.h"

#include <utility>

#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/timer.h"

namespace {
constexpr unsigned kRetryInterval = 2000;
}  // namespace

TCoolTrayIcon::TCoolTrayIcon(TComponent* owner, std::string name, const std::string& windowTitle)
    : TComponent(owner, std::move(name)),
      window_(native::TrayCreate(*this, windowTitle)),
      retry_(new TTimer(this, "")) {
  retry_->SetEnabled(false);
  retry_->SetInterval(kRetryInterval);
  retry_->SetOnTimer([this](TObject*) { AddIcon(); });
}

TCoolTrayIcon::~TCoolTrayIcon() {
  // The removal waits on the shell, and meanwhile the icon's window handles
  // what others send it: a "TaskbarCreated" then must find no icon to add
  // and no retry to start.
  const bool shown = iconVisible_;
  iconVisible_ = false;
  DestroyComponents();
  retry_ = nullptr;
  Application->RemoveMinimizeHandler(this);
  if (shown) native::TrayRemove(window_);
  native::TrayDestroy(window_);
}

void TCoolTrayIcon::SetIconVisible(bool visible) {
  const bool wasVisible = iconVisible_;
  iconVisible_ = visible;
  if (visible) {
    AddIcon();
  } else if (wasVisible) {
    retry_->SetEnabled(false);
    native::TrayRemove(window_);
  }
}

// At logon the program may start before the taskbar is ready: the add fails,
// and the taskbar may never announce itself (TaskbarCreated).
void TCoolTrayIcon::AddIcon() { retry_->SetEnabled(!native::TrayShow(window_, Hint)); }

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

void TCoolTrayIcon::NativeCallback(uint32_t message, native::Point anchor) {
  if (message == native::kWmMouseMove) return;
  const uint32_t previous = std::exchange(lastMessage_, message);
  switch (message) {
    case native::kWmLButtonUp:
    case native::kNinKeySelect: Click(); break;
    // With version 4 the notification area follows each release of the left
    // button with NIN_SELECT: that click was handled at the release.
    case native::kNinSelect:
      if (previous != native::kWmLButtonUp) Click();
      break;
    // Sent after the right button's release, once the taskbar is done with
    // the click: a menu opened on the press met the taskbar's own menu, or
    // went behind the taskbar (Windows 11).
    case native::kWmContextMenu: OpenMenu(&anchor, previous != native::kWmRButtonUp); break;
    case native::kWmLButtonDblClk:
      if (!PopupMenu) break;
      if (TMenuItem* item = PopupMenu->Items().DefaultItem()) item->Click();
      break;
    // Without version 4, the press opens it. A press that follows the last
    // one quickly comes as a double-click: a press all the same.
    case native::kWmRButtonDown:
    case native::kWmRButtonDblClk:
      if (!native::TrayVersion4(window_)) OpenMenu(nullptr, false);
      break;
  }
}

void TCoolTrayIcon::Click() {
  Application->Guard([&] {
    if (OnClick) OnClick(this);
  });
}

void TCoolTrayIcon::OpenMenu(const native::Point* at, bool byKey) {
  if (!PopupMenu) return;
  TMenuItem* chosen = native::ShowTrayMenu(window_, PopupMenu->Items(), at);
  if (chosen) {
    chosen->Click();
  } else if (byKey) {  // Esc goes back to the icon
    native::TrayReturnFocus(window_);
  }
}

void TCoolTrayIcon::NativeScaleChanged() {
  if (iconVisible_) AddIcon();
}

void TCoolTrayIcon::NativeTaskbarCreated() {
  if (iconVisible_) AddIcon();
}

void TCoolTrayIcon::NativeShowRequest() {
  Application->Guard([&] { ShowMainForm(); });
}
