// The simulated half of the window's layout: monitors side by side, each
// with its pixel density, the frame Windows draws around a form, a model of
// the window's font, and the colour scheme.
#include <algorithm>

#include "platform/forms.h"
#include "platform/notice.h"
#include "platform/sim/backend_sim.h"
#include "platform/tray.h"

using namespace sim::detail;

namespace {

int MulDiv(int number, int numerator, int denominator) {
  return (number * numerator + denominator / 2) / denominator;
}

// Advance widths in pixels of the window's face at 11 pixels, ' ' to '~', as
// Windows measures "Microsoft Sans Serif" (the metrics of "MS Sans Serif"
// 8 pt), regular and bold. Other letters are as wide as a digit; other
// heights scale.
constexpr int kRegular[95] = {3, 3, 5, 7, 6, 8, 6, 2, 3, 3, 4, 6, 3, 3,  3, 5, 6, 6,  6,
                              6, 6, 6, 6, 6, 6, 6, 3, 3, 6, 6, 6, 6, 11, 7, 7, 7, 8,  7,
                              6, 8, 8, 3, 5, 7, 6, 9, 8, 8, 7, 8, 8, 7,  7, 8, 7, 11, 7,
                              7, 7, 3, 5, 3, 6, 6, 3, 6, 6, 6, 6, 6, 3,  6, 6, 2, 2,  6,
                              2, 8, 6, 6, 6, 6, 3, 5, 3, 6, 6, 8, 5, 5,  5, 4, 2, 4,  7};
constexpr int kDesignHeight = 11;

int Advance(unsigned char c, bool bold) {
  const int regular = c >= ' ' && c <= '~' ? kRegular[c - ' '] : kRegular['0' - ' '];
  return regular + (bold ? 1 : 0);  // the bold face is one pixel wider throughout
}

struct Placed {
  native::Rect rect;  // the monitor on the screen
  native::Rect work;  // its work area
  size_t index;
};

std::vector<Placed> Screens() {
  std::vector<Placed> screens;
  int left = 0;
  const auto& monitors = TheWorld().monitors;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const sim::Monitor& m = monitors[i];
    screens.push_back({{left, 0, m.width, m.height}, {left, 0, m.width, m.height - m.taskbar}, i});
    left += m.width;
  }
  return screens;
}

long long Overlap(const native::Rect& a, const native::Rect& b) {
  const long long w = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const long long h = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// How far apart two rectangles are, squared; 0 when they touch or overlap.
long long Distance(const native::Rect& a, const native::Rect& b) {
  const long long dx = std::max({0, b.left - (a.left + a.width), a.left - (b.left + b.width)});
  const long long dy = std::max({0, b.top - (a.top + a.height), a.top - (b.top + b.height)});
  return dx * dx + dy * dy;
}

// MonitorFromRect with MONITOR_DEFAULTTONEAREST: the monitor the rectangle
// overlaps most, else the nearest.
Placed ScreenFor(const native::Rect& r) {
  const std::vector<Placed> screens = Screens();
  const Placed* best = &screens.front();
  for (const Placed& p : screens) {
    if (Overlap(r, p.rect) > Overlap(r, best->rect)) best = &p;
  }
  if (Overlap(r, best->rect) == 0) {
    for (const Placed& p : screens) {
      if (Distance(r, p.rect) < Distance(r, best->rect)) best = &p;
    }
  }
  return *best;
}

int MonitorDpi(const Placed& p) { return TheWorld().monitors[p.index].dpi; }

sim::Node* FormOf(uintptr_t id) { return FindNode(TopOf(id)); }

int DpiOf(uintptr_t id) {
  sim::Node* form = FormOf(id);
  if (!form) return TheWorld().monitors.front().dpi;
  if (!form->dpi) form->dpi = MonitorDpi(ScreenFor(form->bounds));  // just made
  return form->dpi;
}

void SetClient(sim::Node& form) {
  const native::Rect frame = sim::FrameAt(form.dpi);
  form.clientWidth = form.bounds.width - frame.width;
  form.clientHeight = form.bounds.height - frame.height;
}

// The window now lies on a monitor of another density than its own:
// WM_GETDPISCALEDSIZE, then WM_DPICHANGED with the rectangle suggested.
bool inDensityChange = false;  // the window's answer to it moves it: no second change

void DensityChanged(uintptr_t id, int dpi) {
  inDensityChange = true;
  sim::Node* node = FindNode(id);
  const int old = node->dpi;
  node->dpi = dpi;
  native::Rect suggested = node->bounds;
  auto* form = ControlOf<TForm>(id);
  native::Size client{};
  if (form && form->NativeDpiScaledSize(dpi, client)) {
    const native::Rect frame = sim::FrameAt(dpi);
    suggested.width = client.width + frame.width;
    suggested.height = client.height + frame.height;
  } else {
    suggested.width = MulDiv(suggested.width, dpi, old);
    suggested.height = MulDiv(suggested.height, dpi, old);
  }
  if (form) {
    form->NativeDpiChanged(dpi, suggested);
  } else if (TNotice* notice = NoticeOf(id)) {
    notice->NativeDpiChanged(dpi, suggested);
    if (sim::Node* still = FindNode(id)) SetClient(*still);  // in the frame of its density now
  } else {
    node->bounds = suggested;
    SetClient(*node);
  }
  inDensityChange = false;
}

// SetWindowPos on a top-level window: it is where it was put, and hears of
// a density it did not have.
void Moved(uintptr_t id) {
  sim::Node* node = FindNode(id);
  SetClient(*node);
  const int dpi = MonitorDpi(ScreenFor(node->bounds));
  if (dpi != node->dpi && !inDensityChange) DensityChanged(id, dpi);
}

}  // namespace

namespace native {

int WindowDpi(Handle form) { return DpiOf(Id(form)); }

void SetBounds(Handle window, const Rect& bounds) {
  sim::Node* node = FindNode(Id(window));
  if (!node) return;
  if (!node->parent) DpiOf(node->id);  // its density before the move
  node->bounds = bounds;
  if (!node->parent) Moved(node->id);
}

// The frame asked for is the one of dpi (AdjustWindowRectExForDpi); the
// window draws its own density's.
void SetClientSize(Handle form, int width, int height, int dpi) {
  sim::Node* node = FindNode(Id(form));
  if (!node) return;
  DpiOf(node->id);
  const Rect frame = sim::FrameAt(dpi);
  Rect r = node->bounds;
  r.width = width + frame.width;
  r.height = height + frame.height;
  // Moved in as far as needed to stay whole on its monitor's work area.
  const Rect work = ScreenFor(node->bounds).work;
  r.left = std::max(work.left, std::min(r.left, work.left + work.width - r.width));
  r.top = std::max(work.top, std::min(r.top, work.top + work.height - r.height));
  SetBounds(form, r);
}

Rect FormBounds(Handle form) {
  sim::Node* node = FindNode(Id(form));
  return node ? node->bounds : Rect{};
}

Screen ScreenOf(Handle form) {
  sim::Node* node = FindNode(Id(form));
  const Placed p = ScreenFor(node ? node->bounds : Rect{});
  return {p.work, MonitorDpi(p)};
}

Screen PrimaryScreen() {
  const Placed p = Screens().front();
  return {p.work, MonitorDpi(p)};
}

// An edit given a font takes margins from its metrics (EM_SETMARGINS,
// EC_USEFONTINFO): about half an average letter each side.
void SetFont(Handle window, const std::string&, int pixelHeight, bool bold) {
  sim::Node* node = FindNode(Id(window));
  if (!node) return;
  node->fontHeight = pixelHeight;
  node->bold = bold;
  if (node->kind == Kind::Edit) node->margins = (MulDiv(5, pixelHeight, kDesignHeight) + 1) / 2;
}

int TextWidth(Handle window, const std::string& text) {
  sim::Node* node = FindNode(Id(window));
  if (!node) return 0;
  int width = 0;
  for (unsigned char c : text) width += Advance(c, node->bold);
  return MulDiv(width, node->fontHeight ? node->fontHeight : kDesignHeight, kDesignHeight);
}

// The sunken edge of an edit: SM_CXEDGE at the window's density, each side.
int EditBorders(Handle edit) { return 2 * MulDiv(2, DpiOf(Id(edit)), kDefaultDpi); }

void SetEditMargins(Handle edit, int pixels) {
  if (sim::Node* node = FindNode(Id(edit))) node->margins = pixels;
}

}  // namespace native

namespace sim {

// A fixed frame: SM_CXFIXEDFRAME on each side and below, the caption above
// it, both at the density.
native::Rect FrameAt(int dpi) {
  const int side = MulDiv(3, dpi, native::kDefaultDpi);
  const int caption = MulDiv(23, dpi, native::kDefaultDpi);
  return {side, side + caption, 2 * side, 2 * side + caption};
}

void SetMonitors(const std::vector<Monitor>& monitors) {
  if (!monitors.empty()) TheWorld().monitors = monitors;
}

void DragWindow(TForm& form, int left, int top) {
  const Node* node = NodeOf(form);
  if (!node) return;
  native::SetBounds(form.Handle(), {left, top, node->bounds.width, node->bounds.height});
}

namespace {
std::vector<uintptr_t> TopLevelForms() {
  std::vector<uintptr_t> forms;
  for (const auto& [id, node] : TheWorld().nodes) {
    if (!node.parent && node.kind == native::Kind::Form) forms.push_back(id);
  }
  return forms;
}
}  // namespace

void ChangeDisplays(const std::vector<Monitor>& monitors) {
  if (monitors.empty()) return;
  std::vector<native::Rect> workBefore;
  for (const Placed& p : Screens()) workBefore.push_back(p.work);
  TheWorld().monitors = monitors;
  std::vector<native::Rect> workNow;
  for (const Placed& p : Screens()) workNow.push_back(p.work);
  for (uintptr_t id : TopLevelForms()) {  // WM_DISPLAYCHANGE
    if (auto* form = ControlOf<TForm>(id)) form->NativeScreensChanged();
    if (TNotice* notice = NoticeOf(id)) notice->NativeScreensChanged();
  }
  std::vector<TCoolTrayIcon*> icons;  // WM_DISPLAYCHANGE reaches the icons' windows too
  for (auto& entry : TheWorld().trays) icons.push_back(entry.second.icon);
  for (TCoolTrayIcon* icon : icons) icon->NativeScaleChanged();
  if (workNow == workBefore) return;
  for (uintptr_t id : TopLevelForms()) {  // WM_SETTINGCHANGE, SPI_SETWORKAREA
    if (auto* form = ControlOf<TForm>(id)) form->NativeScreensChanged();
    if (TNotice* notice = NoticeOf(id)) notice->NativeScreensChanged();
  }
}

void SetScale(size_t monitor, int dpi) {
  World& w = TheWorld();
  if (monitor >= w.monitors.size()) return;
  w.monitors[monitor].dpi = dpi;
  for (uintptr_t id : TopLevelForms()) {
    Node* node = FindNode(id);
    if (node && ScreenFor(node->bounds).index == monitor && node->dpi != dpi) {
      DensityChanged(id, dpi);
    }
  }
  if (monitor != 0) return;
  std::vector<TCoolTrayIcon*> icons;
  for (auto& entry : w.trays) icons.push_back(entry.second.icon);
  for (TCoolTrayIcon* icon : icons) icon->NativeScaleChanged();
}

void SetSysColor(native::SysColor color, uint32_t rgb) { TheWorld().colors[color] = rgb; }
uint32_t SysColor(native::SysColor color) { return TheWorld().colors[color]; }

int TextWidthIn(const TControl& control, const std::string& text) {
  return native::TextWidth(control.Handle(), text);
}

}  // namespace sim
