#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/sim/sim.h"
#include "tests/support/ui.h"

namespace testui {

namespace {
int boxes = 0;
}

void FreshMachine() { sim::Reset(); }

void OnBox(std::function<void(const std::string&)> whileOpen) {
  boxes = 0;
  sim::OnBox([whileOpen](const sim::Box& box) {
    ++boxes;
    if (whileOpen) whileOpen(box.text);
  });
}

int BoxesShown() { return boxes; }

native::Handle FocusedWindow() {
  TControl* focused = sim::Focused();
  return focused ? focused->Handle() : nullptr;
}

native::Handle ActiveWindow() {
  TForm* form = sim::ActiveForm();
  return form ? form->Handle() : nullptr;
}

void Click(TControl& control) { sim::Click(control); }
void CloseWindow(TForm& form) { form.NativeCloseRequest(); }
void ClickTrayIcon() { sim::ClickTray(); }

void ChooseFromTray(TMenuItem& item) {
  sim::OnMenu([&item](TMenuItem&) { return &item; });
  sim::RightClickTray();
  sim::OnMenu(nullptr);
}

namespace {
bool taskbarCreatedInCall = false;
}

void TaskbarCreatedDuringNextShellCall() {
  taskbarCreatedInCall = false;
  sim::DuringNextShellCall([] {
    sim::SetShellRunning(false);
    sim::SetShellRunning(true);
    taskbarCreatedInCall = true;
  });
}

bool TaskbarCreatedCameDuringShellCall() { return taskbarCreatedInCall; }

}  // namespace testui

namespace testui {

void MoveToDensity(TForm& form, int dpi) {
  const int width = 1920;
  const sim::Node* node = sim::NodeOf(form);
  if (!node) return;
  // Two monitors side by side: the first at 96, the second at the density.
  if (dpi != native::kDefaultDpi)
    sim::SetMonitors({{width, 1080, native::kDefaultDpi}, {width, 1080, dpi}});
  const int left = node->bounds.left % width;
  sim::DragWindow(form, dpi == native::kDefaultDpi ? left : width + left, node->bounds.top);
}

native::Rect BoundsOf(TControl& control) {
  const sim::Node* node = sim::NodeOf(control);
  if (!node) return {};
  if (!node->parent) return {0, 0, node->clientWidth, node->clientHeight};
  return node->bounds;
}

int TextWidthIn(TControl& control, const std::string& text) {
  return sim::TextWidthIn(control, text);
}

TextSpan TextSpanOf(TEdit& edit) {
  const sim::Node* node = sim::NodeOf(edit);
  if (!node) return {};
  const int client = node->bounds.width - native::EditBorders(edit.Handle());
  return {node->margins + sim::TextWidthIn(edit, edit.Text()), client - node->margins};
}

void SetSchemeColor(native::SysColor color, uint32_t rgb) { sim::SetSysColor(color, rgb); }
void RestoreScheme() {}  // the next fresh machine has the default scheme

// The parent's colour handler chooses them, as Windows asks it (WM_CTLCOLOR*).
Drawn DrawnColors(TControl& control) {
  const native::Colors colors = control.TextColors();
  return {sim::SysColor(colors.text), sim::SysColor(colors.back)};
}

}  // namespace testui
