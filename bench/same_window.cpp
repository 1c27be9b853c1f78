// The same window made bare: Destolo's window as designed, every control made
// from the design table by the program's own classes (styles, font, density
// handling), captions the design's constants, the tray icon, and its clock
// running (a timer on the second's start sets the display's text); no options
// file, no language file, none of the program's logic. The floor for this
// window under this Wine: the benchmark sets Destolo's start-up and idle CPU
// beside it.
#include <string>

#include "app/form_design.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/native.h"
#include "platform/timer.h"
#include "platform/tray.h"

namespace {

class SameWindow : public TForm {
 public:
  explicit SameWindow(TComponent* owner) : TForm(owner, design::Window()) {
    design::MakeControls(*this, [this](const design::ControlRow& row, TControl* made) {
      if (std::string(row.name) == "edtOrario") display_ = static_cast<TEdit*>(made);
    });
    auto* clock = new TTimer(this, "Timer1");
    clock->SetAlignedToSecond(true);
    clock->SetOnTimer([this](TObject*) {
      const native::SystemTime now = native::LocalTime();
      display_->SetText(std::to_string(now.hour) + ":" + std::to_string(now.minute) + ":" +
                        std::to_string(now.second));
    });
    auto* icon = new TCoolTrayIcon(this, "CoolTrayIcon1");
    icon->Hint = "Destolo 2.1";
    icon->SetMinimizeToTray(true);
    icon->SetIconVisible(true);
  }

 private:
  TEdit* display_ = nullptr;
};

SameWindow* window = nullptr;

}  // namespace

int main() {
  native::Startup();
  Application->Initialize();
  Application->Title = "Destolo 2.1";
  Application->CreateForm(window);
  Application->Run();  // shows the window; returns once it is closed, its windows gone
  native::Shutdown();
  return 0;
}
