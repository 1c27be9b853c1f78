// Every user: the tray icon reached with the keyboard as well as the mouse,
// focus rectangles that show once the keyboard moves the focus, and three
// fields that a screen reader names apart, in each language.
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/unit/program_fixture.h"

namespace {

class KeyboardTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLanguage("English.ini", "EN-");
    StoreUsablePaths();
  }
};

void Choose(const std::string& caption) {
  sim::OnMenu([caption](TMenuItem& root) { return sim::FindItem(root, caption); });
}
void ChooseNothing() { sim::OnMenu(nullptr); }  // Esc, or a click beside the menu

// ---- the tray icon, modelled after Microsoft's Shell_NotifyIcon and
// NOTIFYICONDATA pages: with version 4 the notification area sends the
// keyboard's NIN_KEYSELECT and WM_CONTEXTMENU (anchored at the icon), and
// after the mouse buttons also NIN_SELECT and WM_CONTEXTMENU; an older
// Windows sends the buttons only, and the keys as the right button.

enum class MenuAt { Nowhere, Pointer, Icon };

struct TrayCase {
  const char* name;
  std::function<void()> act;      // the window is in the tray, the pointer away from the icon
  bool shown;                     // the window is shown afterwards
  MenuAt menu = MenuAt::Nowhere;  // where the one menu opened
  bool iconFocused = false;       // the notification area has the keyboard on the icon again
  std::function<void()> beforeStart = [] {};
};

void PrintTo(const TrayCase& c, std::ostream* os) { *os << c.name; }

void RunTrayCase(const TrayCase& c, const std::function<void()>& start) {
  c.beforeStart();
  start();
  Form1->NativeCloseRequest();
  ASSERT_FALSE(sim::IsVisible(*Form1));
  const native::Point away{100, 120};
  sim::MovePointer(away);
  const int menus = sim::MenuOpened();

  c.act();

  EXPECT_EQ(sim::IsVisible(*Form1), c.shown);
  if (c.shown) {
    EXPECT_EQ(sim::Focused(), Form1->edtOra) << "the window is active";
  }
  EXPECT_EQ(sim::MenuOpened() - menus, c.menu == MenuAt::Nowhere ? 0 : 1);
  if (c.menu != MenuAt::Nowhere) {
    ASSERT_TRUE(sim::MenuOpenedAt());
    const native::Point at = *sim::MenuOpenedAt();
    if (c.menu == MenuAt::Icon) {
      EXPECT_EQ(at, sim::TrayIconPlace());
    } else {
      EXPECT_EQ(at, sim::Pointer());
      EXPECT_FALSE(at == sim::TrayIconPlace()) << "the pointer was not on the icon's middle";
    }
  }
  EXPECT_EQ(sim::TrayIconFocused(), c.iconFocused);
  EXPECT_TRUE(sim::Boxes().empty());
}

// The mouse as it always was: the left button shows the window, a
// double-click too, and the right button opens the menu at the pointer, once.
const TrayCase kMouseCases[] = {
    {"Click", [] { sim::ClickTray(); }, true},
    {"DoubleClick", [] { sim::DoubleClickTray(); }, true},
    {"RightClickChoosingNothing",
     [] {
       ChooseNothing();
       sim::RightClickTray();
     },
     false, MenuAt::Pointer},
    {"RightClickChoosingShowWindow",
     [] {
       Choose("EN-ShowWindow");
       sim::RightClickTray();
     },
     true, MenuAt::Pointer},
};

class MouseOnTray : public KeyboardTest,
                    public ::testing::WithParamInterface<std::tuple<TrayCase, bool>> {};

TEST_P(MouseOnTray, BehavesAsItAlwaysDid) {
  const auto& [c, olderWindows] = GetParam();
  if (olderWindows) sim::RefuseTrayVersion4();
  RunTrayCase(c, [this] { Start(); });
}

INSTANTIATE_TEST_SUITE_P(Keyboard, MouseOnTray,
                         ::testing::Combine(::testing::ValuesIn(kMouseCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "OnOlderWindows" : "");
                         });

// With version 4 the menu waits for the release and the WM_CONTEXTMENU that
// follows it, as Microsoft's notification icon sample opens it: a menu
// opened on the press met the taskbar's own, or went behind the taskbar on
// Windows 11. Without version 4 nothing follows the buttons: the press opens it.
class RightClickOnTray : public KeyboardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RightClickOnTray, OpensOneMenuAfterTheLastMessageOfTheClick) {
  const bool olderWindows = GetParam();
  if (olderWindows) sim::RefuseTrayVersion4();
  Start();
  std::vector<uint32_t> openedOn;
  sim::OnMenu([&](TMenuItem&) -> TMenuItem* {
    openedOn.push_back(sim::LastTrayMessage());
    return nullptr;
  });
  ASSERT_TRUE(sim::RightClickTray());
  EXPECT_EQ(openedOn, (std::vector<uint32_t>{olderWindows ? native::kWmRButtonDown
                                                          : native::kWmContextMenu}));
  EXPECT_FALSE(sim::TrayIconFocused()) << "the mouse opened it: the keyboard stays where it was";
}

INSTANTIATE_TEST_SUITE_P(Keyboard, RightClickOnTray, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "OnOlderWindows" : "WithVersion4");
});

void FocusThen(sim::TrayKey key) {
  ASSERT_TRUE(sim::FocusTrayIcon());  // Win+B, then the arrow keys to the icon
  ASSERT_TRUE(sim::PressTrayKey(key));
}

const TrayCase kKeyCases[] = {
    {"EnterShows", [] { FocusThen(sim::TrayKey::Enter); }, true},
    {"SpaceShows", [] { FocusThen(sim::TrayKey::Space); }, true},
    {"MenuKeyThenEscGoesBackToTheIcon",
     [] {
       ChooseNothing();
       FocusThen(sim::TrayKey::Menu);
     },
     false, MenuAt::Icon, true},
    {"MenuKeyThenShowWindow",
     [] {
       Choose("EN-ShowWindow");
       FocusThen(sim::TrayKey::Menu);
     },
     true, MenuAt::Icon},
    {"MenuKeyThenAClickOnAnotherWindowLeavesItThere",
     [] {
       sim::OnMenu([](TMenuItem&) -> TMenuItem* {
         sim::SwitchToAnotherProgram();
         return nullptr;
       });
       FocusThen(sim::TrayKey::Menu);
     },
     false, MenuAt::Icon},
    // The version goes with the icon: each new add declares it again.
    {"EnterAfterTheTaskbarCameBack",
     [] {
       sim::SetShellRunning(false);
       sim::SetShellRunning(true);
       FocusThen(sim::TrayKey::Enter);
     },
     true},
    {"EnterAfterALateTaskbarTookTheIcon",
     [] {
       sim::Advance(2000);  // the retry
       FocusThen(sim::TrayKey::Enter);
     },
     true, MenuAt::Nowhere, false, [] { sim::RefuseTrayAdds(1); }},
    // A busy taskbar at logon: the add timed out, yet the icon is there, and
    // the next NIM_MODIFY finds it ("every time a notification area icon is
    // added", NOTIFYICONDATA's uVersion).
    {"EnterAfterAnAddThatTimedOutButTookTheIcon",
     [] {
       sim::Advance(2000);
       FocusThen(sim::TrayKey::Enter);
     },
     true, MenuAt::Nowhere, false, [] { sim::TimeOutTrayAdds(1); }},
    // What the icon had before it declared a version, and still has where
    // Windows is older than Vista.
    {"EnterOnOlderWindowsOpensTheMenuAtThePointer",
     [] {
       ChooseNothing();
       FocusThen(sim::TrayKey::Enter);
     },
     false, MenuAt::Pointer, false, [] { sim::RefuseTrayVersion4(); }},
};

class KeysOnTray : public KeyboardTest, public ::testing::WithParamInterface<TrayCase> {};

TEST_P(KeysOnTray, ReachTheIcon) {
  RunTrayCase(GetParam(), [this] { Start(); });
}

INSTANTIATE_TEST_SUITE_P(Keyboard, KeysOnTray, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- focus rectangles, modelled after Microsoft's WM_CHANGEUISTATE page:
// Windows hides them until the keyboard is used, and the window moves the
// focus itself, where a dialog's loop would have shown them. Wine keeps no UI
// state at all (WM_QUERYUISTATE stays 0, also after WM_UPDATEUISTATE), so
// this runs on the simulated Windows only.
TEST_F(KeyboardTest, TabShowsTheFocusRectangleAndTheMouseDoesNot) {
  Start();
  sim::Click(*Form1->btnSuono);  // the file dialog opens and is cancelled
  ASSERT_EQ(sim::Focused(), Form1->btnSuono);
  EXPECT_FALSE(sim::FocusRectangleShown()) << "a mouse user sees what he always saw";

  sim::PressKey(9);
  ASSERT_EQ(sim::Focused(), Form1->btnProg);
  EXPECT_TRUE(sim::FocusRectangleShown());
  sim::PressKey(9, /*shift=*/true);
  EXPECT_EQ(sim::Focused(), Form1->btnSuono);
  EXPECT_TRUE(sim::FocusRectangleShown());
  for (TControl* control :
       {static_cast<TControl*>(Form1->cbRiavvia), static_cast<TControl*>(Form1->gbDestolo),
        static_cast<TControl*>(Form1)}) {
    EXPECT_EQ(sim::UiState(*control) & native::kUiHideFocus, 0u) << control->Name();
  }
}

// ---- Enter on the focused control. In a window that is no dialog Windows
// presses no button on Enter (a dialog's loop does, IsDialogMessage): the
// program presses the focused push button itself; a check box stays as it
// is, as the space bar alone toggles it.

void TabTo(TWinControl& control) {
  for (int i = 0; i < 10 && sim::Focused() != &control; ++i) sim::PressKey(9);
  ASSERT_EQ(sim::Focused(), &control);
}

TEST_F(KeyboardTest, EnterPressesTheFocusedButtonAndLeavesACheckBoxAlone) {
  Start();
  for (TButton* button : {Form1->btnSuono, Form1->btnProg}) {
    SCOPED_TRACE(button->Name());
    const size_t dialogs = sim::FileDialogs().size();
    ASSERT_NO_FATAL_FAILURE(TabTo(*button));
    sim::Type("\r");
    EXPECT_EQ(sim::FileDialogs().size(), dialogs + 1) << "its picker did not open";
  }
  for (TCheckBox* box : {Form1->cbAllarme, Form1->cbProg, Form1->cbArresta, Form1->cbRiavvia}) {
    SCOPED_TRACE(box->Name());
    ASSERT_NO_FATAL_FAILURE(TabTo(*box));
    sim::Type("\r");
    EXPECT_FALSE(box->Checked());
    sim::Type(" ");
    EXPECT_TRUE(box->Checked()) << "the space bar toggles it";
    sim::Type(" ");
  }
  EXPECT_EQ(sim::FileDialogs().size(), 2u);
}

// ---- names for a screen reader, modelled after Microsoft's "Providing the
// Name Property" (an edit is named after the label before it, here "Alarm"
// for all three) and dynamic annotation, which replaces that name.

std::string ShippedFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(DESTOLO_LANG_DIR) / name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Names {
  std::string clock, hour, minute;
  bool operator==(const Names& other) const {
    return clock == other.clock && hour == other.hour && minute == other.minute;
  }
};
std::ostream& operator<<(std::ostream& os, const Names& n) {
  return os << '"' << n.clock << "\", \"" << n.hour << "\", \"" << n.minute << '"';
}

// Both interfaces read them: Microsoft Active Accessibility, and UI
// Automation (Narrator) under its own identifier ("Using Direct Annotation").
Names Spoken(sim::Reader reader) {
  return {sim::AccessibleName(*Form1->edtOrario, reader),
          sim::AccessibleName(*Form1->edtOra, reader),
          sim::AccessibleName(*Form1->edtMinuti, reader)};
}

void ExpectSpoken(const Names& names) {
  EXPECT_EQ(Spoken(sim::Reader::ActiveAccessibility), names);
  EXPECT_EQ(Spoken(sim::Reader::UiAutomation), names) << "UI Automation";
}

TEST_F(KeyboardTest, TheThreeFieldsHaveNamesOfTheirOwnInEachLanguage) {
  for (const char* file : {"English.ini", "Italiano.ini"}) {
    sim::WriteFile(Utf8(std::string(kFolder) + "Lang\\" + file), ShippedFile(file));
  }
  // Without the optional words: the "Alarm" caption and the symbols.
  sim::WriteFile(Utf8(std::string(kFolder) + "Lang\\Old.ini"),
                 "[Form1]\r\nLabelTime=Uhr\r\nLabelAlarm=Wecker\r\n");
  Start();
  ExpectSpoken(Names{"Time", "Alarm hour", "Alarm minute"});
  EXPECT_EQ(sim::AccessibleName(*Form1->btnSuono), "Select sound") << "its own caption";

  for (auto [language, names] :
       {std::pair{"Italiano", Names{"Orario", "Allarme ora", "Allarme minuti"}},
        std::pair{"Old", Names{"Uhr", "Wecker h", "Wecker min"}}}) {
    sim::OnMenu([language = std::string(language)](TMenuItem&) -> TMenuItem* {
      for (TMenuItem* item : Form1->Lingua1->Items()) {
        if (item->Name() == language) return item;
      }
      return nullptr;
    });
    ASSERT_TRUE(sim::RightClickTray());
    sim::RunPending();  // the switch replaces the window
    SCOPED_TRACE(language);
    ExpectSpoken(names);
  }
}

}  // namespace
