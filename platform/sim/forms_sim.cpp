// The simulated half of the forms and controls: the model of Windows' windows,
// activation and focus, message boxes, the message loop, and the tests'
// queries of them.
#include <algorithm>

#include "platform/forms.h"
#include "platform/sim/backend_sim.h"

using namespace sim::detail;
using sim::Node;

// ---- windows and focus

namespace {
Node* NodeAt(native::Handle handle) { return FindNode(Id(handle)); }
}  // namespace

// The model of Windows' windows, activation and focus; the scripted user
// (user_sim.cpp) acts through it.
namespace sim::detail {

uintptr_t TopOf(uintptr_t id) {
  for (Node* node = FindNode(id); node; node = FindNode(node->parent)) {
    if (!node->parent) return node->id;
  }
  return 0;
}

bool Within(uintptr_t id, uintptr_t ancestor) {
  for (Node* node = FindNode(id); node; node = FindNode(node->parent)) {
    if (node->id == ancestor) return true;
  }
  return false;
}

// Shown on the screen: it and its parents visible, its window not minimised.
bool Showing(uintptr_t id) {
  if (!FindNode(id)) return false;
  for (Node* node = FindNode(id); node; node = FindNode(node->parent)) {
    if (!node->visible || node->minimized) return false;
  }
  return true;
}

bool EnabledChain(uintptr_t id) {
  for (Node* node = FindNode(id); node; node = FindNode(node->parent)) {
    if (!node->enabled) return false;
  }
  return true;
}

bool DisabledByBox(uintptr_t form) { return TheWorld().disabledOwners.count(form) > 0; }

bool Minimized(uintptr_t id) {
  for (Node* node = FindNode(id); node; node = FindNode(node->parent)) {
    if (node->minimized) return true;
  }
  return false;
}

void Activate(uintptr_t top);

// Windows' SetFocus: it fails on a window that is disabled or minimised, or
// lies in one; it first activates the window's top-level window, whose
// activation handler may move the focus itself; then the window entered hears
// of it. Hidden windows may take the focus.
void SetFocusTo(uintptr_t id) {
  World& w = TheWorld();
  if (w.focus == id) return;
  if (!id) {
    w.focus = 0;
    return;
  }
  uintptr_t top = TopOf(id);
  if (!top || !EnabledChain(id) || Minimized(id) || DisabledByBox(top)) return;
  if (w.active != top) {
    Activate(top);
    if (!FindNode(id) || w.active != top || w.focus == id) return;
  }
  w.focus = id;
  if (auto* control = ControlOf<TWinControl>(id)) control->NativeFocused();
}

// A top-level window becomes the active one (WM_ACTIVATE). Unless its handler
// put the focus inside it, the default handling gives the focus to the window
// itself, even a disabled one. A hidden or disabled window can be activated.
void Activate(uintptr_t top) {
  World& w = TheWorld();
  if (w.active == top) return;
  w.active = top;
  if (top) w.trayIconFocused = false;  // the keyboard left the notification area
  if (top) ProgramTookForeground();
  if (!FindNode(top)) {  // a window of no component: a box, the tray icon's
    w.focus = 0;
    return;
  }
  if (auto* form = ControlOf<TForm>(top)) form->NativeActivated();
  NoticeActivated(top);
  if (w.active != top || Within(w.focus, top) || Minimized(top) || w.focus == top) return;
  w.focus = top;
  if (auto* form = ControlOf<TForm>(top)) form->NativeFocused();
}

// The active window went away (hidden, minimised or destroyed): another
// program's window becomes active, and no window of ours has the focus.
void Deactivate(uintptr_t top) {
  World& w = TheWorld();
  if (w.active != top) return;
  w.active = 0;
  w.focus = 0;
}

// A child window that holds the focus, or whose child does, is hidden or
// destroyed: the focus goes to its parent.
void FocusLeavesChild(uintptr_t id) {
  Node* node = FindNode(id);
  if (node && node->parent && Within(TheWorld().focus, id)) SetFocusTo(node->parent);
}

void UserPresent() {
  TheWorld().power.unattendedUntil = 0;
  TheWorld().power.displayOn = true;
  ProgramTookForeground();  // it had the last input
}

void Clicked(uintptr_t id) {
  if (auto* control = ControlOf<TWinControl>(id)) control->NativeClicked();
}

bool TakesFocus(const Node& node) {
  using native::Kind;
  return (node.kind == Kind::Button || node.kind == Kind::CheckBox || node.kind == Kind::Edit) &&
         Showing(node.id) && EnabledChain(node.id);
}

}  // namespace sim::detail

namespace native {

Handle CreateWindowFor(TControl& control, Handle parent, const WindowSpec& spec) {
  Node node;
  node.id = NewId();
  node.kind = spec.kind;
  node.name = spec.name;
  node.control = &control;
  node.parent = NodeAt(parent) ? Id(parent) : 0;
  node.text = spec.text;
  node.enabled = spec.enabled;
  node.visible = spec.visible;
  node.maxLength = spec.maxLength;
  // Where designed; a form's size is that of its client area, for now.
  node.bounds = {spec.left, spec.top, spec.width, spec.height};
  const Node* parentNode = FindNode(node.parent);
  node.uiState = parentNode ? parentNode->uiState : kUiHideFocus | kUiHideAccel;
  TheWorld().nodes[node.id] = node;
  return AsHandle(node.id);
}

void DestroyNativeWindow(Handle window) {
  Node* node = NodeAt(window);
  if (!node) return;
  // Hidden first: a child hands the focus to its parent, a top-level window
  // its activation to another program.
  if (node->visible) FocusLeavesChild(node->id);
  if (!node->parent) Deactivate(node->id);
  std::vector<uintptr_t> doomed{Id(window)};  // the window and, as in Windows, its children
  for (size_t at = 0; at < doomed.size(); ++at) {
    for (auto& entry : TheWorld().nodes) {
      if (entry.second.parent == doomed[at]) doomed.push_back(entry.first);
    }
  }
  for (uintptr_t id : doomed) {
    if (TheWorld().focus == id) TheWorld().focus = 0;
    if (TheWorld().active == id) TheWorld().active = 0;
    TheWorld().nodes.erase(id);
  }
}

void SetText(Handle window, const std::string& text) {
  Node* node = NodeAt(window);
  if (!node) return;
  node->text = text;
  if (node->kind != Kind::Edit) return;
  node->selStart = node->selLength = 0;  // an edit puts the caret at the start
  if (auto* edit = ControlOf<TEdit>(node->id)) edit->NativeTextChanged(text);
}

void SetChecked(Handle window, bool checked) {
  if (Node* node = NodeAt(window)) node->checked = checked;
}

void SetEnabled(Handle window, bool enabled) {
  Node* node = NodeAt(window);
  if (!node) return;
  node->enabled = enabled;
  if (!enabled && TheWorld().focus == node->id)
    TheWorld().focus = 0;  // a disabled window cannot keep it
}

void FocusWindow(Handle window) {
  if (NodeAt(window)) SetFocusTo(Id(window));
}

// WM_CHANGEUISTATE (UIS_CLEAR, UISF_HIDEFOCUS) to a top-level window: its
// default handling passes the new state to the window and every window in it
// (WM_UPDATEUISTATE).
void ShowFocusCues(Handle form) {
  uintptr_t top = TopOf(Id(form));
  for (auto& entry : TheWorld().nodes) {
    if (Within(entry.first, top)) entry.second.uiState &= ~kUiHideFocus;
  }
}

// IAccPropServices::SetHwndPropStr with PROPID_ACC_NAME and with
// Name_Property_GUID.
void SetAccessibleName(Handle window, const std::string& name) {
  if (Node* node = NodeAt(window)) node->accessibleName = node->automationName = name;
}

void SelectAll(Handle edit) {
  Node* node = NodeAt(edit);
  if (!node || node->kind != Kind::Edit) return;
  node->selStart = 0;
  node->selLength = static_cast<int>(node->text.size());
}

bool MouseButtonDown() { return TheWorld().mouseDown; }

void ShowForm(Handle form, Show how) {
  Node* node = NodeAt(form);
  if (!node) return;
  uintptr_t id = node->id;
  switch (how) {
    case Show::Hide:
      FocusLeavesChild(id);
      node = FindNode(id);
      if (!node) return;
      node->visible = false;
      if (!node->parent) Deactivate(id);
      break;
    case Show::Minimized:
      node->visible = true;
      node->minimized = true;
      Deactivate(id);
      break;
    case Show::Normal:
      // Shown and activated, even while a box it owns is open; behind the
      // program that has the foreground, when it may not take it.
      node->visible = true;
      node->minimized = false;
      if (!node->parent && ProgramMayTakeForeground()) Activate(id);
      break;
  }
}

bool IsMinimized(Handle form) {
  Node* node = NodeAt(form);
  return node && node->minimized;
}

bool IsActiveWindow(Handle form) { return NodeAt(form) && TheWorld().active == Id(form); }

void BringToFront(Handle form) {
  Node* node = NodeAt(form);
  // The foreground lock: Windows only flashes the window's taskbar button.
  if (!node || !ProgramMayTakeForeground()) return;
  node->broughtToFront++;
  // Windows brings even a hidden window, or one a box disables, to the foreground.
  if (!node->parent) Activate(node->id);
}

bool StartedMinimized() { return TheWorld().startedMinimized; }

// ---- modal boxes

// A hidden window (the tray icon's, a window hidden in the tray) may stay
// the foreground window; the user sees nothing of the program then.
bool ProgramIsForeground() {
  const World& w = TheWorld();
  return w.boxWindows.count(w.active) || (FindNode(w.active) && Showing(w.active));
}

void ShowMessageBox(Handle owner, const std::string& text, const std::string& title, bool error,
                    bool topmost) {
  sim::Box box{title, text, error, owner, topmost};
  TheWorld().boxes.push_back(box);
  auto handler = TheWorld().onBox;  // a copy: the handler may replace itself
  Modal(owner, [&] {
    if (handler) handler(box);
    return 0;
  });
}

// ---- message loop

void NoteStartUp(const char*) {}
void RunMessageLoop() { sim::RunPending(); }
bool ProcessMessages() {
  sim::RunPending();
  return !TheWorld().quit;
}
void QuitMessageLoop() { TheWorld().quit = true; }
void PostDeferred(std::function<void()> call) { TheWorld().deferred.push_back(std::move(call)); }

}  // namespace native

namespace sim {

// ---- nodes and queries

const Node* NodeOf(const TControl& control) { return FindNode(Id(control.Handle())); }

TControl* Find(const std::string& name) {
  for (auto& entry : TheWorld().nodes) {
    if (entry.second.name == name) return entry.second.control;
  }
  return nullptr;
}

std::string AccessibleName(const TControl& control, Reader reader) {
  const Node* node = NodeOf(control);
  if (!node) return "";
  const std::string& annotated =
      reader == Reader::UiAutomation ? node->automationName : node->accessibleName;
  if (!annotated.empty()) return annotated;
  if (node->kind != native::Kind::Edit) return node->text;
  // The label: GetWindow(GW_HWNDPREV) back through the siblings until a
  // static text. (The search also ends at a control with WS_GROUP and
  // WS_TABSTOP; the window has none.) Siblings stack in creation order.
  const auto& nodes = TheWorld().nodes;
  for (auto at = std::make_reverse_iterator(nodes.find(node->id)); at != nodes.rend(); ++at) {
    const Node& sibling = at->second;
    if (sibling.parent == node->parent && sibling.kind == native::Kind::Label) return sibling.text;
  }
  return "";
}

uint32_t UiState(const TControl& control) {
  const Node* node = NodeOf(control);
  return node ? node->uiState : 0;
}

bool FocusRectangleShown() {
  const Node* node = FindNode(TheWorld().focus);
  return node && (node->kind == native::Kind::Button || node->kind == native::Kind::CheckBox) &&
         !(node->uiState & native::kUiHideFocus);
}

TControl* Focused() {
  Node* node = FindNode(TheWorld().focus);
  return node ? node->control : nullptr;
}

Holdings Held() {
  return {TheWorld().nodes.size() + TheWorld().trays.size(), TheWorld().timers.size(),
          TheWorld().devices.size()};
}

TForm* ActiveForm() { return ControlOf<TForm>(TheWorld().active); }

void SwitchToAnotherProgram() {
  Deactivate(TheWorld().active);
  TheWorld().foreground = kOtherProgram;
  TheWorld().foregroundAllowed = false;
}

Range Selection(TEdit& edit) {
  const Node* node = NodeOf(edit);
  return node ? Range{node->selStart, node->selLength} : Range{0, 0};
}

bool IsVisible(TForm& form) {
  const Node* node = NodeOf(form);
  return node && node->visible;
}

void SetStartedMinimized(bool minimized) { TheWorld().startedMinimized = minimized; }

void OnBox(std::function<void(const Box&)> handler) { TheWorld().onBox = std::move(handler); }
const std::vector<Box>& Boxes() { return TheWorld().boxes; }
int OpenBoxes() { return TheWorld().openBoxes; }

}  // namespace sim
