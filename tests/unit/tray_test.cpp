// Living in the tray: hiding, showing, the session end and exit; the tray
// still reacts inside a message box, and its exit ends the program even in a
// start-up warning; the icon survives a new taskbar and one that is late.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/program_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class TrayTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLanguage("English.ini", "EN-");
    StoreUsablePaths();
  }
};

enum class State { Shown, InTray, Ended };

const char* Name(State state) {
  switch (state) {
    case State::Shown: return "shown";
    case State::InTray: return "in the tray";
    case State::Ended: return "ended";
  }
  return "";
}

State Now() {
  if (sim::QuitRequested()) return State::Ended;
  return sim::IsVisible(*Form1) ? State::Shown : State::InTray;
}

// The user opens the tray menu and chooses the item with this caption.
void ChooseFromTray(const std::string& caption) {
  sim::OnMenu([caption](TMenuItem& root) { return sim::FindItem(root, caption); });
  ASSERT_TRUE(sim::RightClickTray());
}
void ChooseShowWindow() { ChooseFromTray("EN-ShowWindow"); }
void ChooseExit() { ChooseFromTray("EN-Exit"); }

// Windows asks every window whether the session may end; the program agrees,
// but another program refuses, so the session goes on.
void QueryEndSession() { EXPECT_FALSE(sim::EndSession(/*anotherProgramRefuses=*/true)); }
void EndSession() { EXPECT_TRUE(sim::EndSession()); }

struct StateCase {
  const char* name;
  State from;
  std::function<void()> event;
  State to;
  bool showsWindow = false;  // shows it and brings it to the front
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class TrayStateTest : public TrayTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(TrayStateTest, EventLeadsFromStateToState) {
  const StateCase& c = GetParam();
  Start();
  if (c.from == State::InTray) Form1->NativeCloseRequest();
  ASSERT_EQ(Name(Now()), Name(c.from));
  const int inFront = sim::NodeOf(*Form1)->broughtToFront;

  c.event();

  EXPECT_EQ(Name(Now()), Name(c.to));
  EXPECT_TRUE(sim::TrayIconPresent());
  EXPECT_TRUE(sim::Boxes().empty());
  if (c.showsWindow) {
    EXPECT_GT(sim::NodeOf(*Form1)->broughtToFront, inFront);
    EXPECT_EQ(sim::Focused(), Form1->edtOra) << "the window is active again";
  }
  if (c.to == State::Ended) {
    Application->ReleaseForms();  // as the end of the message loop does
    EXPECT_FALSE(sim::TrayIconPresent()) << "the icon leaves with the window";
  }
}

const StateCase kStateCases[] = {
    {"CloseRequestHides", State::Shown, [] { Form1->NativeCloseRequest(); }, State::InTray},
    {"CloseRequestInTrayStaysThere", State::InTray, [] { Form1->NativeCloseRequest(); },
     State::InTray},
    {"MinimiseHides", State::Shown, [] { Form1->NativeMinimizeRequest(); }, State::InTray},
    {"TrayClickShows", State::InTray, [] { sim::ClickTray(); }, State::Shown, true},
    {"TrayClickBringsAShownWindowToFront", State::Shown, [] { sim::ClickTray(); }, State::Shown,
     true},
    {"DoubleClickShows", State::InTray, [] { sim::DoubleClickTray(); }, State::Shown, true},
    {"ShowWindowItemShows", State::InTray, ChooseShowWindow, State::Shown, true},
    {"ExitWhileShown", State::Shown, ChooseExit, State::Ended},
    {"ExitFromTray", State::InTray, ChooseExit, State::Ended},
    {"SessionEndEndsTheProgram", State::Shown, EndSession, State::Ended},
    {"SessionEndInTrayEndsTheProgram", State::InTray, EndSession, State::Ended},
    {"SessionQueryDoesNotHide", State::Shown, QueryEndSession, State::Shown},
    {"SessionQueryInTrayDoesNotShow", State::InTray, QueryEndSession, State::InTray},
    {"SessionQueryThenCloseEnds", State::Shown,
     [] {
       QueryEndSession();
       Form1->NativeCloseRequest();
     },
     State::Ended},
    {"SessionQueryInTrayThenCloseEnds", State::InTray,
     [] {
       QueryEndSession();
       Form1->NativeCloseRequest();
     },
     State::Ended},
};

INSTANTIATE_TEST_SUITE_P(Tray, TrayStateTest, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrayTest, MinimisedWindowComesBackRestored) {
  Start();
  Form1->NativeMinimizeRequest();
  ASSERT_TRUE(Application->Minimized());
  sim::ClickTray();
  EXPECT_FALSE(Application->Minimized());
  EXPECT_FALSE(Form1->Minimized());
  EXPECT_TRUE(sim::IsVisible(*Form1));
}

TEST_F(TrayTest, CancelledSessionEndLeavesEveryCloseEndingTheProgram) {
  Start();
  QueryEndSession();
  sim::Advance(60010);  // another program refused: the session goes on, and so does the clock
  EXPECT_EQ(Form1->edtOrario->Text(), "12:1:0");
  EXPECT_TRUE(sim::IsVisible(*Form1));
  EXPECT_FALSE(sim::QuitRequested());

  Form1->NativeMinimizeRequest();  // minimising still hides
  EXPECT_FALSE(sim::IsVisible(*Form1));
  sim::ClickTray();
  Form1->NativeCloseRequest();
  EXPECT_TRUE(sim::QuitRequested());
}

TEST_F(TrayTest, AlarmFiresWhileHidden) {
  Start();
  sim::Click(*Form1->cbAllarme);
  sim::Click(*Form1->cbProg);
  Form1->NativeCloseRequest();
  sim::SetTime(23, 59, 59);
  sim::Advance(1010);
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 1);
  ASSERT_EQ(sim::Launches().size(), 1u);
  EXPECT_EQ(sim::Launches()[0].file, kProgram);

  sim::ClickTray();
  Form1->NativeMinimizeRequest();  // minimised the same, the next day
  sim::Advance(1000);
  sim::AdvanceTo(0, 0, 0);
  sim::Advance(10);  // its tick comes just after the second begins
  EXPECT_EQ(sim::Launches().size(), 2u);
  EXPECT_FALSE(sim::IsVisible(*Form1));
}

TEST_F(TrayTest, TrayWorksInsideAnOpenMessageBox) {
  Start();
  sim::Click(*Form1->cbProg);
  sim::Click(*Form1->cbAllarme);
  Form1->NativeCloseRequest();
  std::filesystem::remove(sim::HostPath(Utf8(kProgram)));  // the firing will report it missing

  bool shownInsideBox = false;
  sim::OnBox([&](const sim::Box&) {
    sim::ClickTray();
    shownInsideBox = sim::IsVisible(*Form1);
    ChooseFromTray("EN-ActiveAlarm");  // disarms the sound that rings meanwhile
  });
  sim::SetTime(23, 59, 59);
  sim::Advance(1010);

  EXPECT_EQ(BoxTexts(), (Strings{"EN-string02"}));
  EXPECT_TRUE(shownInsideBox);
  EXPECT_FALSE(Form1->cbAllarme->Checked());
  EXPECT_FALSE(Form1->Attivaallarme1->Checked);
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 1) << "the sound started before the program's box";
  ASSERT_EQ(sim::Devices().size(), 1u);
  EXPECT_FALSE(sim::Devices()[0].playing) << "unticked from the tray inside the box";
  EXPECT_TRUE(sim::IsVisible(*Form1));
}

TEST_F(TrayTest, ExitInsideAnOpenMessageBoxEndsTheProgram) {
  Start();
  Form1->NativeCloseRequest();
  sim::OnBox([](const sim::Box&) { ChooseExit(); });
  Form1->edtOra->SetText("");  // an empty field warns when it is left
  sim::ClickTray();
  sim::PressKey(9);
  EXPECT_EQ(BoxTexts(), (Strings{"EN-string05"}));
  EXPECT_TRUE(sim::QuitRequested());
  EXPECT_FALSE(sim::IsVisible(*Form1));
}

// Also for a program started as administrator: the shell, of lower
// integrity, announces itself ("TaskbarCreated") to it only through the
// window's message filter ("ChangeWindowMessageFilterEx", learn.microsoft.com).
TEST_F(TrayTest, NewTaskbarBringsTheIconBack) {
  for (bool elevated : {false, true}) {
    SCOPED_TRACE(elevated ? "started as administrator" : "started by the user");
    Application->ReleaseForms();
    SetUp();
    sim::SetElevated(elevated);
    sim::SetShellRunning(false);
    Start();  // the icon cannot be added while no shell runs
    EXPECT_FALSE(sim::TrayIconPresent());
    sim::SetShellRunning(true);
    EXPECT_TRUE(sim::TrayIconPresent());
    EXPECT_EQ(sim::TrayHint(), "Destolo 2.1");

    Form1->NativeCloseRequest();
    sim::SetShellRunning(false);  // the shell restarts while the window is in the tray
    sim::SetShellRunning(true);
    ASSERT_TRUE(sim::TrayIconPresent());
    EXPECT_EQ(sim::TrayHint(), "Destolo 2.1");
    sim::ClickTray();
    EXPECT_TRUE(sim::IsVisible(*Form1));
  }
}

// At logon a program started from the Startup folder may run before the
// taskbar is ready: it refuses the icon (Shell_NotifyIcon returns FALSE) and
// may never send "TaskbarCreated" ("Shell_NotifyIconA", "Taskbar Creation
// Notification", learn.microsoft.com). Wine cannot start a program before
// its taskbar.
TEST_F(TrayTest, TaskbarThatRefusesTheFirstAddsEndsUpWithTheIcon) {
  sim::RefuseTrayAdds(3);
  sim::SetStartedMinimized(true);  // the shortcut runs it minimised: no window either
  Start();
  EXPECT_FALSE(sim::TrayIconPresent());
  EXPECT_EQ(sim::TrayAdds(), 2) << "when the window is loaded, and when it goes to the tray";

  sim::Advance(1990);
  EXPECT_EQ(sim::TrayAdds(), 2);
  sim::Advance(20);  // two seconds after the last refusal
  EXPECT_EQ(sim::TrayAdds(), 3);
  EXPECT_FALSE(sim::TrayIconPresent());
  sim::Advance(2000);
  EXPECT_EQ(sim::TrayAdds(), 4);
  ASSERT_TRUE(sim::TrayIconPresent());
  EXPECT_EQ(sim::TrayHint(), "Destolo 2.1");

  sim::Advance(60000);
  EXPECT_EQ(sim::TrayAdds(), 4) << "added again although it is there";
  EXPECT_EQ(sim::Held().timers, 1u) << "only the clock's timer runs";
  sim::ClickTray();
  EXPECT_TRUE(sim::IsVisible(*Form1));
}

// A quit ends every modal loop: a box opened after it closes at once
// ("Modality, part 3: The WM_QUIT message", The Old New Thing,
// devblogs.microsoft.com); Wine does the same.
struct WarningExitCase {
  const char* name;
  bool afterSwitch;  // the new window of a language switch, else the first start
  int exitInBox;     // in the first warning (no program) or the second (no sound)
};

void PrintTo(const WarningExitCase& c, std::ostream* os) { *os << c.name; }

class WarningExitTest : public TrayTest, public ::testing::WithParamInterface<WarningExitCase> {
 protected:
  void SetUp() override {
    TrayTest::SetUp();
    sim::WriteFile(Utf8(kOptions), "");  // neither a program nor a sound: both warnings
  }
};

TEST_P(WarningExitTest, ExitEndsTheProgramWithoutShowingTheWindow) {
  const WarningExitCase& c = GetParam();
  if (c.afterSwitch) Start();  // its warnings close as they come
  int boxesSeen = 0;
  sim::OnBox([&](const sim::Box&) {
    if (++boxesSeen == c.exitInBox) ChooseExit();
  });
  if (c.afterSwitch) {
    ChooseFromTray("English");
    sim::RunPending();  // the switch, once the menu's click has been handled
  } else {
    Start();
  }

  EXPECT_TRUE(sim::QuitRequested());
  EXPECT_EQ(boxesSeen, c.exitInBox) << "a warning waited for the user after the exit";
  ASSERT_NE(Form1, nullptr);
  EXPECT_FALSE(sim::IsVisible(*Form1));
  EXPECT_EQ(sim::NodeOf(*Form1)->broughtToFront, 0);
  Application->ReleaseForms();  // as the end of the message loop does
  EXPECT_FALSE(sim::TrayIconPresent());
}

const WarningExitCase kWarningExitCases[] = {
    {"FirstStartFirstWarning", false, 1},
    {"FirstStartSecondWarning", false, 2},
    {"AfterSwitchFirstWarning", true, 1},
    {"AfterSwitchSecondWarning", true, 2},
};

INSTANTIATE_TEST_SUITE_P(Tray, WarningExitTest, ::testing::ValuesIn(kWarningExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shell takes a tray call through a message the program sends it; while
// it waits for the answer, the program's thread handles what other processes
// send it ("SendMessage", learn.microsoft.com). So the session-end query and
// a close request can come while a window is being destroyed, as its icon
// leaves the tray, when its handlers are gone.
TEST_F(TrayTest, SessionEndDuringTeardownReachesNoHandler) {
  const struct {
    const char* name;
    std::function<void()> teardown;
  } cases[] = {
      {"program end", [] { Application->ReleaseForms(); }},
      {"language switch",
       [] {
         ChooseFromTray("English");
         sim::RunPending();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    SetUp();
    Start();
    int handled = 0;
    Form1->OnQueryEndSession = [&](TMessage&) { ++handled; };
    Form1->OnCloseQuery = [&](TObject*, bool&) { ++handled; };
    TForm* dying = Form1;
    bool ended = false;
    sim::DuringNextShellCall([&] {
      ended = sim::EndSession();
      dying->NativeCloseRequest();
    });

    c.teardown();

    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(ended) << "the session may end";
    Application->ReleaseForms();
  }
}

// ---- back on a screen. Windows moves no window when a monitor goes or the
// resolution or the work area shrinks, and a window moved by the program
// onto a monitor of another density hears of it (sim.h, after the
// MonitorFromWindow, WM_DISPLAYCHANGE and WM_GETDPISCALEDSIZE pages).

struct ScreenCase {
  const char* name;
  std::vector<sim::Monitor> monitors;  // at the start
  native::Point place;                 // where the user dragged the window
  bool inTray;                         // hidden meanwhile, then shown by a click on the icon
  std::function<void()> change;
  native::Rect work;  // the window ends whole inside it
  int dpi;            // laid out at it
  bool moved = true;  // false: it stays where the user put it
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenTest : public TrayTest, public ::testing::WithParamInterface<ScreenCase> {};

int Scaled(int designed, int dpi) { return (designed * dpi + 48) / 96; }

TEST_P(ScreenTest, TheWindowIsWholeOnAScreenAtItsDensity) {
  const ScreenCase& c = GetParam();
  sim::SetMonitors(c.monitors);
  Start();
  sim::DragWindow(*Form1, c.place.x, c.place.y);
  const native::Rect placed = sim::NodeOf(*Form1)->bounds;
  if (c.inTray) Form1->NativeCloseRequest();

  c.change();
  if (c.inTray) {
    ASSERT_TRUE(sim::ClickTray());
  }

  ASSERT_TRUE(sim::IsVisible(*Form1));
  const sim::Node& form = *sim::NodeOf(*Form1);
  const native::Rect& r = form.bounds;
  if (!c.moved) {
    EXPECT_EQ(r, placed) << "moved although the user can see it";
  } else {
    EXPECT_GE(r.left, c.work.left);
    EXPECT_GE(r.top, c.work.top);
    EXPECT_LE(r.left + r.width, c.work.left + c.work.width);
    EXPECT_LE(r.top + r.height, c.work.top + c.work.height);
  }
  EXPECT_EQ(Form1->Dpi(), c.dpi);
  EXPECT_EQ(form.clientWidth, Scaled(213, c.dpi));
  EXPECT_EQ(form.clientHeight, Scaled(164, c.dpi));
  EXPECT_EQ(sim::NodeOf(*Form1->gbOpzioni)->bounds,
            (native::Rect{0, Scaled(64, c.dpi), Scaled(213, c.dpi), Scaled(97, c.dpi)}));
}

const ScreenCase kScreenCases[] = {
    // A laptop at 96 undocked overnight from a monitor at 144.
    {"MonitorGoneWhileInTheTray",
     {{1920, 1080, 96, 40}, {2560, 1440, 144, 60}},
     {1920 + 1200, 600},
     true,
     [] {
       sim::ChangeDisplays({{1920, 1080, 96, 40}});
     },
     {0, 0, 1920, 1040},
     96},
    {"MonitorGoneWhileShown",
     {{1920, 1080, 96, 40}, {2560, 1440, 144, 60}},
     {1920 + 1200, 600},
     false,
     [] {
       sim::ChangeDisplays({{1920, 1080, 96, 40}});
     },
     {0, 0, 1920, 1040},
     96},
    {"ResolutionLoweredWhileShown",
     {{1920, 1080, 96, 40}},
     {1500, 800},
     false,
     [] {
       sim::ChangeDisplays({{1280, 720, 96, 40}});
     },
     {0, 0, 1280, 680},
     96},
    {"TaskbarGrewOverTheWindowWhileShown",
     {{1920, 1080, 96, 40}},
     {800, 840},
     false,
     [] {
       sim::ChangeDisplays({{1920, 1080, 96, 300}});
     },
     {0, 0, 1920, 780},
     96},
    {"ScaleChangedWhileInTheTray",
     {{1920, 1080, 96, 40}},
     {300, 200},
     true,
     [] { sim::SetScale(0, 144); },
     {0, 0, 1920, 1040},
     144},
    // Half of it and more on the screen: where the user put it.
    {"MostlyOnTheScreenStays",
     {{1920, 1080, 96, 40}},
     {1800, 200},
     true,
     [] {
       sim::ChangeDisplays({{1920, 1080, 96, 40}});
     },
     {},
     96,
     false},
};

INSTANTIATE_TEST_SUITE_P(Tray, ScreenTest, ::testing::ValuesIn(kScreenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The notification area draws the small icon at the density of the primary
// monitor (SM_CXSMICON, GetSystemMetricsForDpi): 16, 20, 24 or 32 pixels, and
// 28, 36 and 56 at 175, 225 and 350 %, sizes the icon file lacks, which the
// Windows backend scales down from a larger image (LoadIconWithScaleDown).
TEST_F(TrayTest, TheIconFollowsTheScaleOfThePrimaryMonitor) {
  sim::SetMonitors({{1920, 1080, 96}, {1920, 1080, 96}});
  Start();
  EXPECT_EQ(sim::TrayIconSize(), 16);
  sim::SetScale(0, 144);
  EXPECT_EQ(sim::TrayIconSize(), 24);
  Form1->NativeCloseRequest();
  sim::SetScale(0, 120);
  EXPECT_EQ(sim::TrayIconSize(), 20);
  sim::SetScale(1, 192);  // another monitor: not the taskbar's
  EXPECT_EQ(sim::TrayIconSize(), 20);
  sim::ChangeDisplays({{3840, 2160, 192}});
  EXPECT_EQ(sim::TrayIconSize(), 32);
  for (auto [dpi, size] : {std::pair{168, 28}, {216, 36}, {336, 56}}) {
    sim::SetScale(0, dpi);
    EXPECT_EQ(sim::TrayIconSize(), size) << dpi;
  }
}

TEST_F(TrayTest, StartedMinimisedGoesStraightToTheTray) {
  sim::SetStartedMinimized(true);
  Start();
  EXPECT_FALSE(sim::IsVisible(*Form1));
  EXPECT_TRUE(sim::TrayIconPresent());
  sim::ClickTray();
  EXPECT_TRUE(sim::IsVisible(*Form1));
  EXPECT_FALSE(Application->Minimized());
}

}  // namespace
