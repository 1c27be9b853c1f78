// The headless backend's scripted user: mouse clicks, typing, keys and
// pasting, acting through the model of windows and focus in forms_sim.cpp.
#include <algorithm>
#include <cstdlib>

#include "platform/forms.h"
#include "platform/sim/backend_sim.h"

using namespace sim::detail;
using sim::Node;

namespace sim {

namespace {

constexpr uint16_t kTab = 9, kSpace = 32, kEnd = 35, kHome = 36, kDelete = 46;
constexpr uint16_t kPacket = 0xE7;  // VK_PACKET: a character that no key makes

// The mouse goes down on the control: its window is activated, then the
// control takes the focus if it can. Returns whether the focus ended on it.
bool MouseDown(TControl& control) {
  UserPresent();
  Node* node = FindNode(Id(control.Handle()));
  if (!node) return false;
  uintptr_t id = node->id, form = TopOf(id);
  if (!Showing(form) || !EnabledChain(form) || DisabledByBox(form)) return false;
  TheWorld().mouseDown = true;
  Activate(form);
  if (Node* still = FindNode(id); still && TakesFocus(*still)) SetFocusTo(id);
  TheWorld().mouseDown = false;
  return TheWorld().focus == id;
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
      {";:", 0xBA}, {"=+", 0xBB}, {",<", 0xBC},  {"-_", 0xBD}, {".>", 0xBE}, {"/?", 0xBF},
      {"`~", 0xC0}, {"[{", 0xDB}, {"\\|", 0xDC}, {"]}", 0xDD}, {"'\"", 0xDE}};
  for (auto& [chars, key] : oem) {
    if (c == chars[0] || c == chars[1]) return key;
  }
  return kPacket;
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
  Node* node = FindNode(TheWorld().focus);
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
  UserPresent();
  Node* node = FindNode(Id(edit.Handle()));
  if (!node) return;
  node->selStart = start;
  node->selLength = length;
  ClampSelection(*node);
}

void Type(const std::string& text) {
  UserPresent();
  for (char c : text) {
    if (c == '\t') {
      PressKey(kTab);
      continue;
    }
    Node* node = FocusedEdit();
    if (!node) {
      if (c == ' ' || c == '\r') PressKey(VirtualKey(c));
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

void TypeUnicode(const Utf8& text) {
  UserPresent();
  for (char32_t letter : Letters(text.Bytes())) {
    if (letter > 0xFFFF) std::abort();  // two UTF-16 units: not modelled
    Node* node = FocusedEdit();
    if (!node) continue;
    uintptr_t id = node->id;
    uint16_t key = letter < 0x80 ? VirtualKey(static_cast<char>(letter)) : kPacket;
    auto* edit = ControlOf<TEdit>(id);
    if (!edit || !edit->NativeKeyDown(key)) continue;
    // WM_CHAR with the UTF-16 unit reaches the edit's Unicode subclass, which
    // hands the key filter the code page's spelling of it, byte by byte.
    std::string heard = AnsiWithQuestionMarks(ToUtf8(std::u32string(1, letter)));
    bool discarded = false;
    for (char& byte : heard) {
      edit = ControlOf<TEdit>(id);
      discarded = edit && !edit->NativeKeyPress(byte);
      if (discarded) break;
    }
    if (discarded) continue;
    if (heard.size() == 1) {
      ApplyChar(id, heard[0]);
    } else if (Node* still = FindNode(id); still && Room(*still) > 0) {
      ClampSelection(*still);
      ReplaceSelection(id, heard);  // one letter: the edit counts letters, not bytes
    }
  }
}

void PressKey(uint16_t virtualKey, bool shift) {
  UserPresent();
  Node* node = FindNode(TheWorld().focus);
  if (!node) return;
  uintptr_t id = node->id;
  if (virtualKey == kTab) {
    if (auto* form = ControlOf<TForm>(TopOf(id))) form->NativeTabKey(shift);
  } else if (node->kind == native::Kind::Edit) {
    uint16_t key = virtualKey;
    auto* edit = ControlOf<TEdit>(id);
    if (edit && edit->NativeKeyDown(key)) ApplyKey(id, key);
  } else if (auto* control = ControlOf<TWinControl>(id)) {
    // WM_KEYDOWN to the focused control; a button or check box's own
    // handling clicks it on the space bar only: Enter is a dialog's.
    uint16_t key = virtualKey;
    if (control->NativeKeyDown(key) && key == kSpace) Clicked(id);
  }
}

void Paste(const std::string& text) {
  UserPresent();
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
