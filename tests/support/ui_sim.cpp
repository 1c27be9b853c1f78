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
