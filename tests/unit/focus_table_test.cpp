// Where the keyboard focus is and which window is active after what a user
// does first: starting with and without warnings, a box over the window,
// showing it from the tray, switching language, and tearing a window down,
// also a group box before the focused field inside it, and a tray icon while
// the taskbar starts anew.
// The same table runs on the simulated backend and, under Wine, on the
// Windows one, so the simulation cannot be kinder than Windows.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "app/start_up.h"
#include "app/unit1.h"
#include "platform/sysutils.h"
#include "platform/tray.h"
#include "tests/support/language_file.h"
#include "tests/support/test_files.h"
#include "tests/support/ui.h"

namespace {

// The window being made, while its start-up warnings show, or the main one.
TForm1* NewestWindow() {
  const auto& forms = Application->Forms();
  return forms.empty() ? nullptr : static_cast<TForm1*>(forms.back());
}

TMenuItem& LanguageItem(TForm1& window, const std::string& language) {
  for (TMenuItem* item : window.Lingua1->Items()) {
    if (item->Name() == language) return *item;
  }
  throw std::runtime_error("no language item " + language);
}

void SwitchTo(const std::string& language) {
  testui::ChooseFromTray(LanguageItem(*NewestWindow(), language));
}

std::string NameOf(native::Handle window) {
  if (!window) return "none";
  if (!Form1) return "other";
  if (window == Form1->Handle()) return "Form1";
  std::function<std::string(TWinControl*)> search = [&](TWinControl* parent) -> std::string {
    for (TControl* control : parent->Controls()) {
      if (control->Handle() == window) return control->Name();
      if (auto* inner = dynamic_cast<TWinControl*>(control)) {
        std::string found = search(inner);
        if (!found.empty()) return found;
      }
    }
    return "";
  };
  std::string found = search(Form1);
  return found.empty() ? "other" : found;
}

struct FocusCase {
  const char* name;
  bool warnings = false;  // no paths stored: both start-up warnings show
  std::function<void()> beforeStart = [] {};
  std::function<void()> act = [] {};
  const char* focus;             // the window with the focus afterwards
  const char* active;            // the active window
  const char* language = "EN-";  // of the main window; nullptr: there is none
  int boxes = -1;                // boxes shown in all; -1: not checked
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

void Process() { native::ProcessMessages(); }

const FocusCase kCases[] = {
    {.name = "QuietStart", .focus = "edtOra", .active = "Form1", .boxes = 0},
    {.name = "StartWithWarnings",
     .warnings = true,
     .focus = "edtOra",
     .active = "Form1",
     .boxes = 2},
    {.name = "BoxOverTheShownWindow",
     .act =
         [] {
           Form1->edtMinuti->SetFocus();
           testui::Click(*Form1->cbProg);  // the stored program is missing: a box
         },
     .focus = "cbProg",
     .active = "Form1",
     .boxes = 1},
    {.name = "BoxInsideABox",
     .act =
         [] {
           Form1->edtMinuti->SetFocus();
           testui::OnBox([](const std::string&) {
             testui::OnBox();
             // from the tray, which a box does not disable: the sound is missing too
             testui::ChooseFromTray(*Form1->Attivaallarme1);
           });
           testui::Click(*Form1->cbProg);
         },
     .focus = "cbProg",
     .active = "Form1",
     .boxes = 1},
    {.name = "ShowFromTheTrayInsideABoxOverTheHiddenWindow",
     .act =
         [] {
           Form1->edtMinuti->SetFocus();
           testui::CloseWindow(*Form1);
           testui::OnBox([](const std::string&) { testui::ClickTrayIcon(); });
           testui::ChooseFromTray(*Form1->Attivaprogramma1);  // the program is missing: a box
         },
     .focus = "edtMinuti",
     .active = "Form1",
     .boxes = 1},
    {.name = "ShowFromTheTray",
     .act =
         [] {
           Form1->edtMinuti->SetFocus();
           testui::CloseWindow(*Form1);
           testui::ClickTrayIcon();
         },
     .focus = "edtMinuti",
     .active = "Form1"},
    {.name = "SwitchWithTheFocusInAField",
     .act =
         [] {
           Form1->edtMinuti->SetFocus();
           SwitchTo("Deutsch");
         },
     .focus = "edtOra",
     .active = "Form1",
     .language = "DE-",
     .boxes = 0},
    {.name = "SwitchWhileInTheTray",
     .act =
         [] {
           testui::CloseWindow(*Form1);
           SwitchTo("Deutsch");
         },
     .focus = "edtOra",
     .active = "Form1",
     .language = "DE-"},
    {.name = "SwitchWithWarnings",
     .warnings = true,
     .act = [] { SwitchTo("Deutsch"); },
     .focus = "edtOra",
     .active = "Form1",
     .language = "DE-",
     .boxes = 4},
    {.name = "SwitchChosenInsideABox",
     .act =
         [] {
           testui::OnBox([](const std::string&) { SwitchTo("Deutsch"); });
           testui::Click(*Form1->cbProg);
         },
     .focus = "edtOra",
     .active = "Form1",
     .language = "DE-",
     .boxes = 1},
    {.name = "SwitchChosenDuringAStartUpWarning",
     .warnings = true,
     .beforeStart =
         [] {
           testui::OnBox([](const std::string& text) {
             static int switches = 0;
             if (text == "EN-string01" && switches++ == 0) SwitchTo("Deutsch");
           });
         },
     .focus = "edtOra",
     .active = "Form1",
     .language = "DE-",
     .boxes = 4},
    {.name = "WindowTornDownWithTheFocusInAField",
     .act =
         [] {
           Form1->edtMinuti->SetFocus();
           Form1->edtMinuti->SetText("7");
           delete Form1;  // its minute field is never left
           Form1 = nullptr;
           EXPECT_EQ(AlarmMinute, "0");
         },
     .focus = "none",
     .active = "none",
     .language = nullptr},
};

class FocusTable : public ::testing::TestWithParam<FocusCase> {
 protected:
  void SetUp() override {
    testui::FreshMachine();
    const std::string folder = ProgramFolder();
    testfiles::Write(folder + "Lang\\English.ini", LanguageFileOfKeys("EN-"));
    testfiles::Write(folder + "Lang\\Deutsch.ini", LanguageFileOfKeys("DE-"));
    // Paths that are stored but missing: no warning, and arming them is refused.
    testfiles::Write(folder + "opzioni.ini", GetParam().warnings
                                                 ? ""
                                                 : "[Destolo]\r\nSound file=C:\\none.wav\r\n"
                                                   "Software file=C:\\none.exe\r\n");
    Program = {};
    testui::OnBox();
  }

  void TearDown() override {
    Application->ReleaseForms();
    Process();
    native::Shutdown();
  }
};

TEST_P(FocusTable, FocusAndActiveWindow) {
  const FocusCase& c = GetParam();
  c.beforeStart();
  ASSERT_TRUE(StartUp(MessageLoop::Skip));
  Process();
  c.act();
  Process();
  EXPECT_EQ(NameOf(testui::FocusedWindow()), c.focus);
  EXPECT_EQ(NameOf(testui::ActiveWindow()), c.active);
  if (c.language) {
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Form1->lbOrario->Caption(), std::string(c.language) + "LabelTime");
    EXPECT_EQ(Application->Forms().size(), 1u);  // the old window is gone
  }
  if (c.boxes >= 0) {
    EXPECT_EQ(testui::BoxesShown(), c.boxes);
  }
}

INSTANTIATE_TEST_SUITE_P(BothBackends, FocusTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

native::WindowSpec Spec(const char* name, int left, int top, int width, int height) {
  native::WindowSpec spec{};
  spec.className = "TTeardownForm";  // the Windows backend registers a form's class by it
  spec.name = name;
  spec.left = left;
  spec.top = top;
  spec.width = width;
  spec.height = height;
  return spec;
}

class Teardown : public ::testing::Test {
 protected:
  void SetUp() override {
    testui::FreshMachine();
    testui::OnBox();
  }
  void TearDown() override {
    Application->ReleaseForms();
    Process();
    native::Shutdown();
  }
};

// A window forgets each control that goes, whatever the order they go in:
// here a group box goes before the focused field inside it, which the window
// releases later or the group box releases as it goes.
TEST_F(Teardown, GroupBoxGoingBeforeItsFocusedFieldLeavesTheWindowNothingOfEither) {
  for (bool groupOwnsField : {false, true}) {
    SCOPED_TRACE(groupOwnsField ? "owned by the group box" : "owned by the window");
    auto* form = new TForm(Application, Spec("Form1", 100, 100, 200, 120));
    auto* group = new TGroupBox(form, form, Spec("gbGroup", 0, 0, 200, 60), 0);
    TComponent* owner = groupOwnsField ? static_cast<TComponent*>(group) : form;
    auto* inside = new TEdit(owner, group, Spec("edtInside", 8, 20, 50, 21), 0);
    auto* beside = new TEdit(form, form, Spec("edtBeside", 8, 80, 50, 21), 1);
    form->Show();
    inside->SetFocus();
    Process();
    ASSERT_NE(inside->Handle(), nullptr);
    ASSERT_EQ(testui::FocusedWindow(), inside->Handle());

    delete group;
    if (!groupOwnsField) delete inside;
    Application->MessageBox("back");  // as it closes, the window gets the focus back
    Process();
    EXPECT_EQ(form->ActiveControl(), beside);
    EXPECT_EQ(testui::FocusedWindow(), beside->Handle());
    delete form;
    Process();
  }
}

// The icon's removal waits on the shell, and meanwhile the icon's window
// handles what other threads and processes send it ("SendMessage",
// learn.microsoft.com): a taskbar that starts anew then announces itself to
// an icon that is leaving, which must neither add itself again nor touch
// what it has freed (the sanitizer build sees that).
TEST_F(Teardown, TaskbarCreatedWhileTheIconLeavesFindsNothingToAdd) {
  auto* icon = new TCoolTrayIcon(nullptr, "CoolTrayIcon1");
  icon->Hint = "Destolo teardown";
  icon->SetIconVisible(true);
  Process();
  testui::TaskbarCreatedDuringNextShellCall();
  delete icon;
  EXPECT_TRUE(testui::TaskbarCreatedCameDuringShellCall());
}

}  // namespace
