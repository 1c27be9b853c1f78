// The same window made bare: Destolo's window as designed, every control made
// from the design table by the program's own classes (styles, font, density
// handling), captions the design's constants, and the tray icon; no options
// file, no language file, none of the program's logic. The floor for this
// window under this Wine: the benchmark sets Destolo's start-up beside it.
#include "app/form_design.h"
#include "platform/forms.h"
#include "platform/native.h"
#include "platform/tray.h"

namespace {

class SameWindow : public TForm {
 public:
  explicit SameWindow(TComponent* owner) : TForm(owner, design::Window()) {
    design::MakeControls(*this);
    auto* icon = new TCoolTrayIcon(this, "CoolTrayIcon1");
    icon->Hint = "Destolo 2.1";
    icon->SetMinimizeToTray(true);
    icon->SetIconVisible(true);
  }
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
