// The headless backend: windows are plain nodes, time is virtual, and the user
// is a script. This file holds the world, windows and focus, modal boxes and
// the scripted user; clock_sim.cpp the clock, timers and posted calls;
// files_sim.cpp the file system and profiles; devices_sim.cpp media, tray,
// shell and session.
#include <algorithm>
#include <cstdlib>

#include "platform/forms.h"
#include "platform/sim/world.h"

namespace sim::detail {

namespace {
bool started = false;

World& Raw() {
  // Never freed: the application object releases its forms at exit, after
  // other statics are gone, and they still call in.
  static World* world = new World;
  return *world;
}
}  // namespace

World& W() {
  if (!started) sim::Reset();
  return Raw();
}

uintptr_t NewId() {
  static uintptr_t last = 0x10000;
  return last += 4;
}

uint64_t NextOrder() { return ++W().order; }

void Post(std::function<void()> call) { W().pending.push_back(std::move(call)); }

Node* FindNode(uintptr_t id) {
  auto& nodes = W().nodes;
  auto found = nodes.find(id);
  return found == nodes.end() ? nullptr : &found->second;
}

}  // namespace sim::detail

using namespace sim::detail;
using sim::Node;

// ---- windows and focus

namespace {

constexpr uint16_t kTab = 9, kSpace = 32, kEnd = 35, kHome = 36, kDelete = 46;

Node* NodeAt(native::Handle handle) { return FindNode(Id(handle)); }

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

bool DisabledByBox(uintptr_t form) {
  return W().disabledOwners.count(form) > 0;
}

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
  World& w = W();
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
  World& w = W();
  if (w.active == top) return;
  w.active = top;
  if (!FindNode(top)) {  // a window of no component: a box, the tray icon's
    w.focus = 0;
    return;
  }
  if (auto* form = ControlOf<TForm>(top)) form->NativeActivated();
  if (w.active != top || Within(w.focus, top) || Minimized(top) || w.focus == top) return;
  w.focus = top;
  if (auto* form = ControlOf<TForm>(top)) form->NativeFocused();
}

// The active window went away (hidden, minimised or destroyed): another
// program's window becomes active, and no window of ours has the focus.
void Deactivate(uintptr_t top) {
  World& w = W();
  if (w.active != top) return;
  w.active = 0;
  w.focus = 0;
}

// A child window that holds the focus, or whose child does, is hidden or
// destroyed: the focus goes to its parent.
void FocusLeavesChild(uintptr_t id) {
  Node* node = FindNode(id);
  if (node && node->parent && Within(W().focus, id)) SetFocusTo(node->parent);
}

void Clicked(uintptr_t id) {
  if (auto* control = ControlOf<TWinControl>(id)) control->NativeClicked();
}

bool TakesFocus(const Node& node) {
  using native::Kind;
  return (node.kind == Kind::Button || node.kind == Kind::CheckBox || node.kind == Kind::Edit) &&
         Showing(node.id) && EnabledChain(node.id);
}

// Runs body while a modal box owned by owner is open. The box disables its
// owner's window and becomes the active window, with the focus on its button.
// When it closes, it enables its owner, even one that an outer box still
// holds disabled, and when it is still the active window it activates the
// owner, hidden or not: so Windows ends a dialog.
template <class Body>
auto Modal(native::Handle owner, Body body) {
  World& w = W();
  uintptr_t ownerTop = TopOf(Id(owner));
  ++w.openBoxes;
  if (ownerTop) w.disabledOwners.insert(ownerTop);
  if (Within(w.focus, ownerTop)) w.focus = 0;  // a disabled window loses the focus
  uintptr_t box = NewId();
  Activate(box);
  auto result = body();
  --w.openBoxes;
  w.disabledOwners.erase(ownerTop);
  if (w.active == box) {
    if (FindNode(ownerTop)) {
      Activate(ownerTop);
    } else {
      Deactivate(box);
    }
  }
  return result;
}

}  // namespace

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
  W().nodes[node.id] = node;
  return AsHandle(node.id);
}

void DestroyWindow(Handle window) {
  Node* node = NodeAt(window);
  if (!node) return;
  // Hidden first: a child hands the focus to its parent, a top-level window
  // its activation to another program.
  if (node->visible) FocusLeavesChild(node->id);
  if (!node->parent) Deactivate(node->id);
  std::vector<uintptr_t> doomed{Id(window)};  // the window and, as in Windows, its children
  for (size_t at = 0; at < doomed.size(); ++at) {
    for (auto& entry : W().nodes) {
      if (entry.second.parent == doomed[at]) doomed.push_back(entry.first);
    }
  }
  for (uintptr_t id : doomed) {
    if (W().focus == id) W().focus = 0;
    if (W().active == id) W().active = 0;
    W().nodes.erase(id);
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
  if (!enabled && W().focus == node->id) W().focus = 0;  // a disabled window cannot keep it
}

void SetFocus(Handle window) {
  if (NodeAt(window)) SetFocusTo(Id(window));
}

void SelectAll(Handle edit) {
  Node* node = NodeAt(edit);
  if (!node || node->kind != Kind::Edit) return;
  node->selStart = 0;
  node->selLength = static_cast<int>(node->text.size());
}

bool MouseButtonDown() { return W().mouseDown; }

void ShowWindow(Handle form, Show how) {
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
      // Shown and activated, even while a box it owns is open.
      node->visible = true;
      node->minimized = false;
      if (!node->parent) Activate(id);
      break;
  }
}

bool IsMinimized(Handle form) {
  Node* node = NodeAt(form);
  return node && node->minimized;
}

bool IsActiveWindow(Handle form) { return NodeAt(form) && W().active == Id(form); }

void BringToFront(Handle form) {
  Node* node = NodeAt(form);
  if (!node) return;
  node->broughtToFront++;
  // Windows brings even a hidden window, or one a box disables, to the foreground.
  if (!node->parent) Activate(node->id);
}

bool StartedMinimized() { return W().startedMinimized; }

// ---- modal boxes

void MessageBox(Handle owner, const std::string& text, const std::string& title, bool error) {
  sim::Box box{title, text, error, owner};
  W().boxes.push_back(box);
  auto handler = W().onBox;  // a copy: the handler may replace itself
  Modal(owner, [&] {
    if (handler) handler(box);
    return 0;
  });
}

bool OpenFileDialog(OpenFileArgs& args) {
  W().fileDialogs.push_back(args);
  auto handler = W().onFileDialog;
  return Modal(args.owner, [&] { return handler ? handler(args) : false; });
}

}  // namespace native

namespace sim {

void Reset() {
  bool first = !started;
  started = true;
  World& w = Raw();
  std::filesystem::path old = w.root;
  w = World{};
  w.clockBase = 12ull * 3600 * 1000;
  w.currentDir = "C:\\Users\\Test";
  std::string pattern = (std::filesystem::temp_directory_path() / "destolo-sim-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  w.root = pattern;
  MakeFolders();
  std::error_code ignored;
  if (!old.empty()) std::filesystem::remove_all(old, ignored);
  if (first) std::atexit([] { std::error_code e; std::filesystem::remove_all(Raw().root, e); });
}

// ---- nodes and queries

const Node* NodeOf(const TControl& control) { return FindNode(Id(control.Handle())); }

TControl* Find(const std::string& name) {
  for (auto& entry : W().nodes) {
    if (entry.second.name == name) return entry.second.control;
  }
  return nullptr;
}

TControl* Focused() {
  Node* node = FindNode(W().focus);
  return node ? node->control : nullptr;
}

Holdings Held() {
  return {W().nodes.size() + W().trays.size(), W().timers.size(), W().devices.size()};
}

TForm* ActiveForm() { return ControlOf<TForm>(W().active); }

Range Selection(TEdit& edit) {
  const Node* node = NodeOf(edit);
  return node ? Range{node->selStart, node->selLength} : Range{0, 0};
}

bool IsVisible(TForm& form) {
  const Node* node = NodeOf(form);
  return node && node->visible;
}

void SetStartedMinimized(bool minimized) { W().startedMinimized = minimized; }

void OnBox(std::function<void(const Box&)> handler) { W().onBox = std::move(handler); }
const std::vector<Box>& Boxes() { return W().boxes; }
int OpenBoxes() { return W().openBoxes; }
void OnFileDialog(std::function<bool(native::OpenFileArgs&)> handler) {
  W().onFileDialog = std::move(handler);
}
const std::vector<native::OpenFileArgs>& FileDialogs() { return W().fileDialogs; }

// ---- the scripted user

namespace {

// The mouse goes down on the control: its window is activated, then the
// control takes the focus if it can. Returns whether the focus ended on it.
bool MouseDown(TControl& control) {
  Node* node = FindNode(Id(control.Handle()));
  if (!node) return false;
  uintptr_t id = node->id, form = TopOf(id);
  if (!Showing(form) || !EnabledChain(form) || DisabledByBox(form)) return false;
  W().mouseDown = true;
  Activate(form);
  if (Node* still = FindNode(id); still && TakesFocus(*still)) SetFocusTo(id);
  W().mouseDown = false;
  return W().focus == id;
}

// US keyboard layout, enough for the texts a test types.
uint16_t VirtualKey(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= '0' && u <= '9') return u;
  if (u >= 'a' && u <= 'z') return static_cast<uint16_t>(u - 'a' + 'A');
  if (u >= 'A' && u <= 'Z') return u;
  if (c == '\r' || c == '\b' || c == ' ' || c == '\t' || c == 27) return u;
  static const std::string shiftedDigits = ")!@#$%^&*(";
  if (size_t at = shiftedDigits.find(c); at != std::string::npos) return uint16_t('0' + at);
  static const std::pair<const char*, uint16_t> oem[] = {
      {";:", 0xBA}, {"=+", 0xBB}, {",<", 0xBC}, {"-_", 0xBD}, {".>", 0xBE}, {"/?", 0xBF},
      {"`~", 0xC0}, {"[{", 0xDB}, {"\\|", 0xDC}, {"]}", 0xDD}, {"'\"", 0xDE}};
  for (auto& [chars, key] : oem) {
    if (c == chars[0] || c == chars[1]) return key;
  }
  return 0xE7;  // VK_PACKET: a character that no key makes
}

// Replaces the edit's selection with text, as the edit control does, and
// reports the change to the component.
void ReplaceSelection(uintptr_t id, const std::string& text) {
  Node* node = FindNode(id);
  std::string edited = node->text;
  edited.replace(node->selStart, node->selLength, text);
  node->selStart += static_cast<int>(text.size());
  node->selLength = 0;
  if (edited == node->text) return;
  node->text = edited;
  if (auto* edit = ControlOf<TEdit>(id)) edit->NativeTextChanged(edited);
}

// Room for how many more characters once the selection is replaced.
size_t Room(const Node& node) {
  if (node.maxLength <= 0) return std::string::npos;
  size_t kept = node.text.size() - node.selLength;
  return kept >= size_t(node.maxLength) ? 0 : node.maxLength - kept;
}

void ClampSelection(Node& node) {
  int size = static_cast<int>(node.text.size());
  node.selStart = std::clamp(node.selStart, 0, size);
  node.selLength = std::clamp(node.selLength, 0, size - node.selStart);
}

// The edit applies a character that passed the key events.
void ApplyChar(uintptr_t id, char c) {
  Node* node = FindNode(id);
  if (!node) return;
  ClampSelection(*node);
  if (c == '\b') {
    if (node->selLength == 0) {
      if (node->selStart == 0) return;
      node->selStart--;
      node->selLength = 1;
    }
    ReplaceSelection(id, "");
  } else if (static_cast<unsigned char>(c) >= 32 && Room(*node) > 0) {
    ReplaceSelection(id, std::string(1, c));
  }
}

// An editing key that passed key-down.
void ApplyKey(uintptr_t id, uint16_t key) {
  Node* node = FindNode(id);
  if (!node) return;
  ClampSelection(*node);
  int size = static_cast<int>(node->text.size());
  if (key == kHome || key == kEnd) {
    node->selStart = key == kHome ? 0 : size;
    node->selLength = 0;
  } else if (key == kDelete) {
    if (node->selLength == 0 && node->selStart == size) return;
    if (node->selLength == 0) node->selLength = 1;
    ReplaceSelection(id, "");
  }
}

Node* FocusedEdit() {
  Node* node = FindNode(W().focus);
  return node && node->kind == native::Kind::Edit ? node : nullptr;
}

}  // namespace

void Click(TControl& control) {
  uintptr_t id = Id(control.Handle());
  if (MouseDown(control)) Clicked(id);
}

void ClickInto(TEdit& edit, int caret) {
  if (!MouseDown(edit)) return;
  Node* node = FindNode(Id(edit.Handle()));
  node->selStart = std::clamp(caret, 0, static_cast<int>(node->text.size()));
  node->selLength = 0;
}

void Select(TEdit& edit, int start, int length) {
  Node* node = FindNode(Id(edit.Handle()));
  if (!node) return;
  node->selStart = start;
  node->selLength = length;
  ClampSelection(*node);
}

void Type(const std::string& text) {
  for (char c : text) {
    if (c == '\t') {
      PressKey(kTab);
      continue;
    }
    Node* node = FocusedEdit();
    if (!node) {
      if (c == ' ') PressKey(kSpace);
      continue;
    }
    // The character goes to the window that had the key, wherever the focus
    // went meanwhile, as Windows posts it there.
    uintptr_t id = node->id;
    uint16_t key = VirtualKey(c);
    auto* edit = ControlOf<TEdit>(id);
    if (!edit || !edit->NativeKeyDown(key)) continue;
    char typed = c;
    edit = ControlOf<TEdit>(id);
    if (!edit || !edit->NativeKeyPress(typed)) continue;
    ApplyChar(id, typed);
  }
}

void PressKey(uint16_t virtualKey, bool shift) {
  Node* node = FindNode(W().focus);
  if (!node) return;
  uintptr_t id = node->id;
  if (virtualKey == kTab) {
    if (auto* form = ControlOf<TForm>(TopOf(id))) form->NativeTabKey(shift);
  } else if (node->kind == native::Kind::Edit) {
    uint16_t key = virtualKey;
    auto* edit = ControlOf<TEdit>(id);
    if (edit && edit->NativeKeyDown(key)) ApplyKey(id, key);
  } else if (virtualKey == kSpace) {
    Clicked(id);
  }
}

void Paste(const std::string& text) {
  Node* node = FocusedEdit();
  if (!node) return;
  ClampSelection(*node);
  std::string line = text.substr(0, text.find('\n'));  // a one-line edit takes the first line
  if (line.size() < text.size() && !line.empty() && line.back() == '\r') line.pop_back();
  size_t room = Room(*node);
  if (line.size() > room) line.resize(room);
  if (line.empty() && node->selLength == 0) return;
  ReplaceSelection(node->id, line);
}

}  // namespace sim
