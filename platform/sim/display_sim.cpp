// The simulated half of the window's layout: monitors side by side, each
// with its pixel density, the frame Windows draws around a form, a model of
// the window's font, and the colour scheme.
#include <algorithm>

#include "platform/forms.h"
#include "platform/sim/backend_sim.h"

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

// The monitor under a point of the screen, or the nearest one.
const sim::Monitor& MonitorAt(int x, int* left = nullptr) {
  const auto& monitors = TheWorld().monitors;
  int start = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    if (x < start + monitors[i].width || i + 1 == monitors.size()) {
      if (left) *left = start;
      return monitors[i];
    }
    start += monitors[i].width;
  }
  return monitors.front();
}

const sim::Monitor& MonitorOf(const sim::Node& form) {
  return MonitorAt(form.bounds.left + form.bounds.width / 2);
}

sim::Node* FormOf(uintptr_t id) { return FindNode(TopOf(id)); }

int DpiOf(uintptr_t id) {
  sim::Node* form = FormOf(id);
  return form ? MonitorOf(*form).dpi : TheWorld().monitors.front().dpi;
}

}  // namespace

namespace native {

int WindowDpi(Handle form) { return DpiOf(Id(form)); }

void SetBounds(Handle window, const Rect& bounds) {
  sim::Node* node = FindNode(Id(window));
  if (!node) return;
  node->bounds = bounds;
  if (node->parent) return;
  const Rect frame = sim::FrameAt(MonitorOf(*node).dpi);
  node->clientWidth = bounds.width - frame.width;
  node->clientHeight = bounds.height - frame.height;
}

void SetClientSize(Handle form, int width, int height) {
  sim::Node* node = FindNode(Id(form));
  if (!node) return;
  int monitorLeft = 0;
  const sim::Monitor& monitor = MonitorAt(node->bounds.left + node->bounds.width / 2, &monitorLeft);
  const Rect frame = sim::FrameAt(monitor.dpi);
  Rect& r = node->bounds;
  r.width = width + frame.width;
  r.height = height + frame.height;
  // Moved in as far as needed to stay whole on its monitor.
  r.left = std::max(monitorLeft, std::min(r.left, monitorLeft + monitor.width - r.width));
  r.top = std::max(0, std::min(r.top, monitor.height - r.height));
  node->clientWidth = width;
  node->clientHeight = height;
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

// After "WM_DPICHANGED" and "High DPI Desktop Application Development on
// Windows": the suggested rectangle keeps the window's place and scales its
// client area with the density; the frame is the new density's.
void DragWindow(TForm& form, int left, int top) {
  Node* node = FindNode(Id(form.Handle()));
  if (!node) return;
  const int oldDpi = MonitorOf(*node).dpi;
  const native::Rect moved{left, top, node->bounds.width, node->bounds.height};
  const int newDpi = MonitorAt(left + moved.width / 2).dpi;
  if (newDpi == oldDpi) {
    native::SetBounds(form.Handle(), moved);
    return;
  }
  const native::Rect frame = FrameAt(newDpi);
  const native::Rect suggested{left, top, MulDiv(node->clientWidth, newDpi, oldDpi) + frame.width,
                               MulDiv(node->clientHeight, newDpi, oldDpi) + frame.height};
  form.NativeDpiChanged(newDpi, suggested);
}

void SetSysColor(native::SysColor color, uint32_t rgb) { TheWorld().colors[color] = rgb; }
uint32_t SysColor(native::SysColor color) { return TheWorld().colors[color]; }

int TextWidthIn(const TControl& control, const std::string& text) {
  return native::TextWidth(control.Handle(), text);
}

}  // namespace sim
