// The notification-area icon of the application. It has a hidden message
// window of its own, which no modal box disables, so the icon and its menu
// react while a message box or the file dialog is open.
#pragma once
#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/native.h"

class TPopupMenu;
class TTimer;

class TCoolTrayIcon : public TComponent {
 public:
  // windowTitle: of the icon's own hidden window, by which another start of
  // the program finds it.
  TCoolTrayIcon(TComponent* owner, std::string name, const std::string& windowTitle = "");
  ~TCoolTrayIcon() override;  // removes the icon

  std::string Hint;
  TPopupMenu* PopupMenu = nullptr;
  TNotifyEvent OnClick;

  bool IconVisible() const { return iconVisible_; }
  // Adds the icon; nothing changes when it is there. A taskbar that refuses
  // it (not ready yet at logon) is asked again every two seconds until it
  // takes it.
  void SetIconVisible(bool visible);
  void SetMinimizeToTray(bool on);

  void ShowMainForm();  // restore, show, bring the application to the foreground
  void HideMainForm();  // hide the main window and its taskbar button

  // Native events.
  // A message of the notification area about the icon (named in native.h):
  // releasing the left button, Enter or Space raise OnClick; a left
  // double-click runs the menu's default item. The menu opens on
  // WM_CONTEXTMENU, at the anchor it carries: the pointer after the right
  // button's release, the icon when a key asked. Without version 4 (before
  // Vista) the notification area sends no WM_CONTEXTMENU, and pressing the
  // right button opens the menu at the pointer.
  void NativeCallback(uint32_t message, native::Point anchor);
  // The density of the notification area or the icon metrics changed: the
  // icon takes an image of the new size.
  void NativeScaleChanged();
  void NativeTaskbarCreated();
  // Another start of the program from its folder asks to see this one.
  void NativeShowRequest();
  // The icon's window is asked whether the session may end: always yes.
  intptr_t NativeQueryEndSession() { return 1; }

 private:
  void AddIcon();
  void Click();
  // At the pointer when at is null; a menu a key opened and Esc closed
  // gives the keyboard back to the icon.
  void OpenMenu(const native::Point* at, bool byKey);

  native::Handle window_;
  TTimer* retry_;  // runs while the icon should be shown and the taskbar refused it
  bool iconVisible_ = false;
  bool minimizeToTray_ = false;
  uint32_t lastMessage_ = 0;  // the last callback message but a move of the pointer
};
