// The simulated half of the tray icon: the notification-area icon and its
// menu, and the user on them.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/menus.h"
#include "platform/sim/backend_sim.h"
#include "platform/tray.h"

using namespace sim::detail;

namespace {

Tray* FindTray(native::Handle handle) {
  auto found = TheWorld().trays.find(Id(handle));
  return found == TheWorld().trays.end() ? nullptr : &found->second;
}

// Shell_NotifyIcon sends to the taskbar's thread; while a thread waits for
// a message it sent to another thread, it handles the messages sent to it.
void TakeSentMessages() {
  World& w = TheWorld();
  if (!w.duringShellCall) return;
  auto call = std::move(w.duringShellCall);
  w.duringShellCall = nullptr;
  call();
}

// The icon on the screen (the program has one).
Tray* ShownTray() {
  for (auto& entry : TheWorld().trays) {
    if (entry.second.present) return &entry.second;
  }
  return nullptr;
}

// NIM_ADD: false when the taskbar did not take it. One that timed out may
// have added the icon all the same, without a version.
bool AddIcon(Tray& tray) {
  World& w = TheWorld();
  ++w.trayAdds;
  if (!w.shellRunning) return false;
  if (w.trayAddsToRefuse > 0) {
    --w.trayAddsToRefuse;
    return false;
  }
  tray.present = true;
  tray.version = 0;
  if (w.trayAddsToTimeOut > 0) {
    --w.trayAddsToTimeOut;
    return false;
  }
  return true;
}

}  // namespace

namespace native {

Handle TrayCreate(TCoolTrayIcon& icon, const std::string& title) {
  World& w = TheWorld();
  uintptr_t id = NewId();
  // As the Windows backend does, its window lets the shell's and another
  // start's messages through.
  w.trays[id] = Tray{&icon, false, "", title, w.process, {kTaskbarCreated, kShowRequest}};
  return AsHandle(id);
}

// As the Windows backend calls the notification area: NIM_MODIFY, which an
// icon that is there takes, else NIM_ADD; then NIM_SETVERSION after an add,
// and after a NIM_MODIFY that found an icon the program did not know it had.
bool TrayShow(Handle tray, const std::string& hint) {
  World& w = TheWorld();
  TakeSentMessages();
  Tray* found = FindTray(tray);
  if (!found) return false;
  const bool modified = found->present;
  if (!modified && !AddIcon(*found)) {
    found->shown = false;
    return false;
  }
  if (!modified || !found->shown) found->version = w.shellTakesVersion4 ? 4 : 0;
  found->shown = true;
  found->hint = hint;
  // SM_CXSMICON at the density of the primary monitor, where the taskbar is.
  found->iconSize = (16 * w.monitors.front().dpi + kDefaultDpi / 2) / kDefaultDpi;
  return true;
}

bool TrayVersion4(Handle tray) {
  Tray* found = FindTray(tray);
  return found && found->version == 4;
}

void TrayRemove(Handle tray) {
  TakeSentMessages();
  if (Tray* found = FindTray(tray)) found->present = found->shown = false;
}

void TrayDestroy(Handle tray) { TheWorld().trays.erase(Id(tray)); }

TMenuItem* ShowTrayMenu(Handle tray, TMenuItem& items, const Point* at) {
  World& w = TheWorld();
  if (!FindTray(tray)) return nullptr;
  w.menusOpened++;
  w.lastMenuAt = at ? *at : w.pointer;
  // The tray's own window is brought to the foreground for the menu, which
  // takes the keyboard.
  w.active = Id(tray);
  w.focus = 0;
  w.trayIconFocused = false;
  auto handler = w.onMenu;
  return handler ? handler(items) : nullptr;
}

// NIM_SETFOCUS, while the icon's window still has the foreground: the
// notification area takes it, with the keyboard focus on the icon.
void TrayReturnFocus(Handle tray) {
  World& w = TheWorld();
  Tray* found = FindTray(tray);
  if (!found || !found->present || w.active != Id(tray)) return;
  Deactivate(w.active);
  w.foreground = kOtherProgram;
  w.trayIconFocused = true;
}

}  // namespace native

namespace sim {

bool TrayIconPresent() { return ShownTray() != nullptr; }

int TrayIconSize() {
  Tray* tray = ShownTray();
  return tray ? tray->iconSize : 0;
}

std::string TrayHint() {
  Tray* tray = ShownTray();
  return tray ? tray->hint : "";
}

void OnMenu(std::function<TMenuItem*(TMenuItem& root)> handler) {
  TheWorld().onMenu = std::move(handler);
}
int MenuOpened() { return TheWorld().menusOpened; }

TMenuItem* FindItem(TMenuItem& root, const std::string& caption) {
  for (TMenuItem* item : root.Items()) {
    if (item->Caption == caption) return item;
    if (TMenuItem* inner = FindItem(*item, caption)) return inner;
  }
  return nullptr;
}

namespace {

// The icon's middle, at the right end of the taskbar: a key's anchor. The
// mouse clicks a little off it.
constexpr native::Point kIconPlace{770, 585};
constexpr native::Point kOnTheIcon{kIconPlace.x - 3, kIconPlace.y + 2};

// The notification area's messages to the icon, one after the other, as
// long as the icon is there; each reaches it through its callback message.
void Send(std::initializer_list<uint32_t> messages, native::Point anchor) {
  for (uint32_t message : messages) {
    Tray* tray = ShownTray();
    if (!tray) return;
    TheWorld().lastTrayMessage = message;
    tray->icon->NativeCallback(message, anchor);
  }
}

// The mouse on the icon: it goes there, then the buttons. With version 4
// the notification area follows a release of the left button with
// NIN_SELECT and one of the right button with WM_CONTEXTMENU, anchored at the
// pointer.
bool MouseOnTray(std::vector<uint32_t> buttons) {
  UserPresent();
  Tray* tray = ShownTray();
  if (!tray) return false;
  World& w = TheWorld();
  w.pointer = kOnTheIcon;
  const bool version4 = tray->version == 4;
  for (uint32_t button : buttons) {
    Send({button}, w.pointer);
    if (!version4) continue;
    if (button == native::kWmLButtonUp) Send({native::kNinSelect}, w.pointer);
    if (button == native::kWmRButtonUp) Send({native::kWmContextMenu}, w.pointer);
  }
  return true;
}

}  // namespace

bool ClickTray() { return MouseOnTray({native::kWmLButtonDown, native::kWmLButtonUp}); }

bool DoubleClickTray() {
  return MouseOnTray({native::kWmLButtonDown, native::kWmLButtonUp, native::kWmLButtonDblClk,
                      native::kWmLButtonUp});
}

bool RightClickTray() { return MouseOnTray({native::kWmRButtonDown, native::kWmRButtonUp}); }

bool FocusTrayIcon() {
  World& w = TheWorld();
  if (!ShownTray()) return false;
  Deactivate(w.active);  // the taskbar takes the foreground
  w.foreground = kOtherProgram;
  w.foregroundAllowed = false;
  w.trayIconFocused = true;
  return true;
}

bool TrayIconFocused() { return TheWorld().trayIconFocused && ShownTray(); }

bool PressTrayKey(TrayKey key) {
  Tray* tray = ShownTray();
  if (!tray || !TheWorld().trayIconFocused) return false;
  UserPresent();
  if (tray->version != 4) {  // older messages: the keyboard comes as the right button
    Send({native::kWmRButtonDown, native::kWmRButtonUp}, TheWorld().pointer);
  } else {
    Send({key == TrayKey::Menu ? native::kWmContextMenu : native::kNinKeySelect}, kIconPlace);
  }
  return true;
}

uint32_t LastTrayMessage() { return TheWorld().lastTrayMessage; }
native::Point TrayIconPlace() { return kIconPlace; }
void MovePointer(native::Point to) { TheWorld().pointer = to; }
native::Point Pointer() { return TheWorld().pointer; }
std::optional<native::Point> MenuOpenedAt() { return TheWorld().lastMenuAt; }
void RefuseTrayVersion4() { TheWorld().shellTakesVersion4 = false; }

void RefuseTrayAdds(int count) { TheWorld().trayAddsToRefuse = count; }
void TimeOutTrayAdds(int count) { TheWorld().trayAddsToTimeOut = count; }
int TrayAdds() { return TheWorld().trayAdds; }
void DuringNextShellCall(std::function<void()> call) {
  TheWorld().duringShellCall = std::move(call);
}

void SetShellRunning(bool running) {
  bool restarted = running && !TheWorld().shellRunning;
  TheWorld().shellRunning = running;
  if (!running) {
    for (auto& entry : TheWorld().trays) {  // gone with the shell, and their versions
      entry.second.present = false;
      entry.second.version = 0;
    }
  }
  if (!restarted) return;
  std::vector<TCoolTrayIcon*> icons;  // handlers may add or remove icons
  for (auto& entry : TheWorld().trays) {
    if (Delivers(kOtherProgram, entry.second, kTaskbarCreated)) icons.push_back(entry.second.icon);
  }
  for (TCoolTrayIcon* icon : icons) {
    bool alive = std::any_of(TheWorld().trays.begin(), TheWorld().trays.end(),
                             [&](auto& entry) { return entry.second.icon == icon; });
    if (alive) icon->NativeTaskbarCreated();
  }
}

}  // namespace sim
