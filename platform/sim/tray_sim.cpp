// The simulated half of the tray icon: the notification-area icon and its
// menu, and the user on them.
#include <algorithm>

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
  w.inSentMessage = true;
  call();
  w.inSentMessage = false;
}

// The icon on the screen (the program has one).
Tray* ShownTray() {
  for (auto& entry : TheWorld().trays) {
    if (entry.second.present) return &entry.second;
  }
  return nullptr;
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

bool TrayShow(Handle tray, const std::string& hint) {
  World& w = TheWorld();
  TakeSentMessages();
  Tray* found = FindTray(tray);
  if (!found) return false;
  if (!found->present) {  // an icon that is there takes the change
    ++w.trayAdds;
    if (!w.shellRunning) return false;
    if (w.trayAddsToRefuse > 0) {
      --w.trayAddsToRefuse;
      return false;
    }
  }
  found->present = true;
  found->hint = hint;
  return true;
}

void TrayRemove(Handle tray) {
  TakeSentMessages();
  if (Tray* found = FindTray(tray)) found->present = false;
}

void TrayDestroy(Handle tray) { TheWorld().trays.erase(Id(tray)); }

TMenuItem* ShowTrayMenu(Handle tray, TMenuItem& items) {
  if (!FindTray(tray)) return nullptr;
  TheWorld().menusOpened++;
  // The tray's own window is brought to the foreground for the menu.
  TheWorld().active = Id(tray);
  TheWorld().focus = 0;
  auto handler = TheWorld().onMenu;
  return handler ? handler(items) : nullptr;
}

}  // namespace native

namespace sim {

bool TrayIconPresent() { return ShownTray() != nullptr; }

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

bool ClickTray() {
  UserPresent();
  Tray* tray = ShownTray();
  if (tray) tray->icon->NativeClick();
  return tray != nullptr;
}

bool DoubleClickTray() {
  UserPresent();
  Tray* tray = ShownTray();
  if (tray) tray->icon->NativeDoubleClick();
  return tray != nullptr;
}

bool RightClickTray() {
  UserPresent();
  Tray* tray = ShownTray();
  if (tray) tray->icon->NativeRightButton();
  return tray != nullptr;
}

void RefuseTrayAdds(int count) { TheWorld().trayAddsToRefuse = count; }
int TrayAdds() { return TheWorld().trayAdds; }
void DuringNextShellCall(std::function<void()> call) {
  TheWorld().duringShellCall = std::move(call);
}

void SetShellRunning(bool running) {
  bool restarted = running && !TheWorld().shellRunning;
  TheWorld().shellRunning = running;
  if (!running) {
    for (auto& entry : TheWorld().trays) entry.second.present = false;  // gone with the shell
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
