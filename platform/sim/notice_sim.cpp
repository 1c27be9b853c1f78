// The simulated half of the alarm's notice: a top-level window node and its
// three controls, what its window procedures do with keys and clicks, the
// foreground it asks for and the taskbar button that flashes meanwhile, and
// the scripted user's ways to answer it.
#include <algorithm>

#include "platform/notice.h"
#include "platform/sim/backend_sim.h"

using namespace sim::detail;
using sim::Node;

namespace {

int MulDiv(int number, int numerator, int denominator) {
  return (number * numerator + denominator / 2) / denominator;
}

// A line of the window's face is 13 pixels high at 11 ("MS Sans Serif" 8
// pt: tmHeight); other heights scale.
int LineHeight(int fontHeight) { return MulDiv(fontHeight, 13, 11); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// A caption as a button draws it: each '&' that marks a letter taken out,
// "&&" one '&'.
std::string Drawn(const std::string& caption) {
  std::string shown;
  for (size_t at = 0; at < caption.size(); ++at) {
    if (caption[at] == '&' && at + 1 < caption.size()) ++at;
    shown += caption[at];
  }
  return shown;
}

native::Size Extent(uintptr_t id, const std::string& text) {
  const Node* node = FindNode(id);
  native::Size size{0, 0};
  for (const std::string& line : Lines(text)) {
    size.width = std::max(size.width, native::TextWidth(AsHandle(id), line));
    size.height += LineHeight(node->fontHeight);
  }
  return size;
}

// The newest notice window: the program has one.
std::pair<uintptr_t, NoticeWindow*> Newest() {
  auto& notices = TheWorld().notices;
  if (notices.empty()) return {0, nullptr};
  auto last = std::prev(notices.end());
  return {last->first, &last->second};
}

uintptr_t AddNode(native::Kind kind, const std::string& name, uintptr_t parent) {
  Node node;
  node.id = NewId();
  node.kind = kind;
  node.name = name;
  node.parent = parent;
  node.visible = parent != 0;  // the window is hidden until shown
  const Node* parentNode = FindNode(parent);
  node.uiState = parentNode ? parentNode->uiState : native::kUiHideFocus | native::kUiHideAccel;
  TheWorld().nodes[node.id] = node;
  return node.id;
}

void Focus(uintptr_t window, NoticeWindow& n, uintptr_t button) {
  n.focus = button;
  if (TheWorld().active == window) SetFocusTo(button);
}

// The keyboard is in use: the window and its controls show focus
// rectangles and access keys from now on (WM_CHANGEUISTATE).
void ShowCues(uintptr_t window) {
  for (auto& [id, node] : TheWorld().nodes) {
    if (Within(id, window)) node.uiState &= ~(native::kUiHideFocus | native::kUiHideAccel);
  }
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

namespace sim::detail {

TNotice* NoticeOf(uintptr_t window) {
  auto found = TheWorld().notices.find(window);
  return found == TheWorld().notices.end() ? nullptr : found->second.notice;
}

// The window's WM_ACTIVATE: back to the button that had the focus. Coming
// to the foreground ends FLASHW_TIMERNOFG's flashing.
void NoticeActivated(uintptr_t window) {
  auto found = TheWorld().notices.find(window);
  if (found == TheWorld().notices.end()) return;
  found->second.flashing = false;
  SetFocusTo(found->second.focus);
}

}  // namespace sim::detail

namespace native {

Handle NoticeCreate(TNotice& notice) {
  World& w = TheWorld();
  const uintptr_t window = AddNode(Kind::Form, "frmNotice", 0);
  NoticeWindow n{&notice, AddNode(Kind::Label, "lbNotice", window),
                 AddNode(Kind::Button, "btnStop", window),
                 AddNode(Kind::Button, "btnSnooze", window), 0};
  n.focus = n.stop;
  w.notices[window] = n;
  ++w.noticesMade;
  return AsHandle(window);
}

void NoticeDestroy(Handle notice) {
  World& w = TheWorld();
  const uintptr_t window = Id(notice);
  auto found = w.notices.find(window);
  if (found == w.notices.end()) return;
  Deactivate(window);
  for (uintptr_t id : {found->second.text, found->second.stop, found->second.snooze, window}) {
    if (w.focus == id) w.focus = 0;
    w.nodes.erase(id);
  }
  w.notices.erase(found);
}

void NoticeSetTexts(Handle notice, const TNoticeTexts& texts) {
  auto found = TheWorld().notices.find(Id(notice));
  if (found == TheWorld().notices.end()) return;
  const NoticeWindow& n = found->second;
  FindNode(Id(notice))->text = texts.title;
  FindNode(n.text)->text = texts.text;
  FindNode(n.stop)->text = texts.stop;
  FindNode(n.snooze)->text = texts.snooze;
}

NoticeMeasures NoticeSetFonts(Handle notice, const std::string& face, int textHeight,
                              int buttonHeight) {
  auto found = TheWorld().notices.find(Id(notice));
  if (found == TheWorld().notices.end()) return {};
  const NoticeWindow& n = found->second;
  SetFont(AsHandle(n.text), face, textHeight, false);
  SetFont(AsHandle(n.stop), face, buttonHeight, false);
  SetFont(AsHandle(n.snooze), face, buttonHeight, false);
  return {Extent(n.text, FindNode(n.text)->text),
          Extent(n.stop, Drawn(FindNode(n.stop)->text)).width,
          Extent(n.snooze, Drawn(FindNode(n.snooze)->text)).width};
}

// Its frame is the same as a form's (sim::FrameAt).
void NoticeLayOut(Handle notice, const NoticePlaces& places, int dpi, const Rect& work,
                  bool centre) {
  auto found = TheWorld().notices.find(Id(notice));
  if (found == TheWorld().notices.end()) return;
  const NoticeWindow& n = found->second;
  const Rect frame = sim::FrameAt(dpi);
  const int width = places.client.width + frame.width;
  const int height = places.client.height + frame.height;
  const Rect now = FindNode(Id(notice))->bounds;
  const int left = centre ? work.left + (work.width - width) / 2 : now.left;
  const int top = centre ? work.top + (work.height - height) / 2 : now.top;
  // SetWindowPos: a move onto a monitor of another density brings it.
  SetBounds(notice,
            {std::max(work.left, std::min(left, work.left + work.width - width)),
             std::max(work.top, std::min(top, work.top + work.height - height)), width, height});
  FindNode(n.text)->bounds = places.text;
  FindNode(n.stop)->bounds = places.stop;
  FindNode(n.snooze)->bounds = places.snooze;
}

void NoticeShow(Handle notice) {
  World& w = TheWorld();
  const uintptr_t window = Id(notice);
  auto found = w.notices.find(window);
  if (found == w.notices.end()) return;
  FindNode(window)->visible = true;
  NoticeWindow& n = found->second;
  n.focus = n.stop;
  if (ProgramMayTakeForeground()) {
    Activate(window);
    SetFocusTo(n.stop);
    n.flashing = false;
  } else {
    n.flashing = true;  // the foreground lock: it stays behind the foreground window
  }
}

void NoticeHide(Handle notice) {
  const uintptr_t window = Id(notice);
  auto found = TheWorld().notices.find(window);
  if (found == TheWorld().notices.end()) return;
  found->second.flashing = false;
  FindNode(window)->visible = false;
  Deactivate(window);
}

void NoteNoticeAnswer(bool) {}

}  // namespace native

namespace sim {

std::optional<NoticeState> Notice() {
  auto [window, n] = Newest();
  if (!n) return std::nullopt;
  const World& w = TheWorld();
  const Node& node = *FindNode(window);
  const Node& text = *FindNode(n->text);
  const Node& stop = *FindNode(n->stop);
  const Node& snooze = *FindNode(n->snooze);
  NoticeState state{};
  state.shown = node.visible;
  state.topmost = true;        // made WS_EX_TOPMOST
  state.taskbarButton = true;  // WS_EX_APPWINDOW
  state.flashing = n->flashing;
  state.foreground = node.visible && w.active == window && w.foreground == kProgramProcess;
  state.title = node.text;
  state.text = text.text;
  state.stop = stop.text;
  state.snooze = snooze.text;
  state.bounds = node.bounds;
  state.client = {node.clientWidth, node.clientHeight};
  state.dpi = node.dpi;
  state.focused = w.focus == n->stop ? "btnStop" : w.focus == n->snooze ? "btnSnooze" : "";
  const native::Size message = Extent(n->text, text.text);
  const int edges = 2 * MulDiv(4, node.dpi, native::kDefaultDpi);  // a push button's, each side
  state.textsWhole = message.width <= text.bounds.width && message.height <= text.bounds.height;
  for (const Node* button : {&stop, &snooze}) {
    state.textsWhole =
        state.textsWhole &&
        Extent(button->id, Drawn(button->text)).width + edges <= button->bounds.width &&
        LineHeight(button->fontHeight) <= button->bounds.height;
  }
  state.uiState = node.uiState;
  return state;
}

int NoticesMade() { return TheWorld().noticesMade; }

bool SwitchToNotice() {
  auto [window, n] = Newest();
  if (!n || !Showing(window)) return false;
  UserPresent();
  Activate(window);
  return true;
}

bool PressNoticeKey(NoticeKey key) {
  World& w = TheWorld();
  auto [window, n] = Newest();
  if (!n || !Showing(window)) return false;
  if (key == NoticeKey::CloseButton) {  // the mouse: it activates the window
    UserPresent();
    Activate(window);
    n->notice->NativeCloseRequest();
    return true;
  }
  if (w.active != window) return false;
  UserPresent();
  ShowCues(window);
  TNotice* notice = n->notice;
  const bool onStop = w.focus == n->stop, onSnooze = w.focus == n->snooze;
  // The letter that the user sees underlined, typed without Shift.
  const char letter = Lower(TNotice::AccessKey(FindNode(n->snooze)->text));
  switch (key) {
    case NoticeKey::Enter: notice->NativeKeyDown(native::kVkReturn, onSnooze); break;
    case NoticeKey::Escape: notice->NativeKeyDown(native::kVkEscape, onSnooze); break;
    case NoticeKey::Space:
      if (onStop || onSnooze) notice->NativeClicked(onSnooze);
      break;
    case NoticeKey::Tab: Focus(window, *n, onStop ? n->snooze : n->stop); break;
    case NoticeKey::AltAccessKey:
    case NoticeKey::AccessKey: notice->NativeCharacter(letter); break;
    case NoticeKey::AltF4: notice->NativeCloseRequest(); break;
    case NoticeKey::CloseButton: break;
  }
  return true;
}

bool ClickNoticeButton(bool snooze) {
  auto [window, n] = Newest();
  if (!n || !Showing(window)) return false;
  UserPresent();
  Activate(window);
  const uintptr_t button = snooze ? n->snooze : n->stop;
  Focus(window, *n, button);
  n->notice->NativeClicked(snooze);
  return true;
}

}  // namespace sim
