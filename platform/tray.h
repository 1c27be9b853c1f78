// The notification-area icon of the application. It has a hidden message
// window of its own, which no modal box disables, so the icon and its menu
// react while a message box or the file dialog is open.
#pragma once
#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/native.h"

class TPopupMenu;

class TCoolTrayIcon : public TComponent {
 public:
  TCoolTrayIcon(TComponent* owner, std::string name);
  ~TCoolTrayIcon() override;  // removes the icon

  std::string Hint;
  TPopupMenu* PopupMenu = nullptr;
  TNotifyEvent OnClick;

  bool IconVisible() const { return iconVisible_; }
  void SetIconVisible(bool visible);  // adds the icon; nothing changes when it is there
  void SetMinimizeToTray(bool on);

  void ShowMainForm();  // restore, show, bring the application to the foreground
  void HideMainForm();  // hide the main window and its taskbar button

  // Native events.
  void NativeClick();        // left button released on the icon
  void NativeDoubleClick();  // runs the menu's default item
  void NativeRightButton();  // opens the menu at the pointer
  void NativeTaskbarCreated();
  // The icon's window is asked whether the session may end: always yes.
  intptr_t NativeQueryEndSession() { return 1; }

 private:
  native::Handle window_;
  bool iconVisible_ = false;
  bool minimizeToTray_ = false;
};
