// The alarm kept across a restart with "Remember=1": what the user sets is in
// the options file the moment it is set, and a new run or a new window comes
// back with it through the rules of typing and arming; without the key
// nothing is read beyond it or written, and every start is at 0:0.
#include "app/start_up.h"
#include "platform/inifiles.h"
#include "tests/unit/program_fixture.h"

namespace {

using Strings = std::vector<std::string>;
constexpr uint16_t kTab = 9;

enum : unsigned { None = 0, Sound = 1, Program = 2, Shutdown = 4, Restart = 8 };
const unsigned kActions[] = {Sound, Program, Shutdown, Restart};

class RememberTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLanguage("English.ini", "EN-");
  }

  // The options file with both files chosen, and these lines.
  static std::string Options(const std::string& lines) {
    return "[Destolo]\r\nSound file=" + kSound + "\r\nSoftware file=" + kProgram + "\r\n" + lines;
  }
  static void StoreOptions(const std::string& lines) {
    sim::WriteFile(Utf8(kOptions), Options(lines));
  }

  static std::string Saved(const char* key) {
    return TIniFile(kOptions).ReadString("Destolo", key, "(none)");
  }

  static TCheckBox* BoxOf(unsigned action) {
    switch (action) {
      case Sound: return Form1->cbAllarme;
      case Program: return Form1->cbProg;
      case Shutdown: return Form1->cbArresta;
      default: return Form1->cbRiavvia;
    }
  }

  static TMenuItem* ItemOf(unsigned action) {
    switch (action) {
      case Sound: return Form1->Attivaallarme1;
      case Program: return Form1->Attivaprogramma1;
      case Shutdown: return Form1->AttivaArresta1;
      default: return Form1->AttivaRiavvia1;
    }
  }

  static unsigned Armed() {
    unsigned armed = None;
    for (unsigned action : kActions) {
      if (BoxOf(action)->Checked()) armed |= action;
    }
    return armed;
  }

  static unsigned Marked() {
    unsigned marked = None;
    for (unsigned action : kActions) {
      if (ItemOf(action)->Checked) marked |= action;
    }
    return marked;
  }

  static void ArmFromTray(unsigned action) {
    TMenuItem* item = ItemOf(action);
    sim::OnMenu([item](TMenuItem&) { return item; });
    ASSERT_TRUE(sim::RightClickTray());
    sim::OnMenu(nullptr);
  }

  // A machine that has only the program's files: the language, both chosen
  // files (the sound unless gone) and these options.
  void FreshMachine(const std::string& options, bool soundKept = true) {
    EndRun();
    sim::Reset();
    ::Program = {};  // a new process
    InstallLanguage("English.ini", "EN-");
    if (soundKept) sim::WriteFile(Utf8(kSound), "RIFF");
    sim::WriteFile(Utf8(kProgram), "MZ");
    sim::WriteFile(Utf8(kOptions), options);
  }

  // Windows restarts, as for its updates: the program is ended where it
  // stands, and starts again with the files it left.
  void RestartWindows(bool soundKept = true) {
    FreshMachine(sim::ReadFile(Utf8(kOptions)), soundKept);
    Start();
  }
};

// ---- what is saved, and what comes back

struct Case {
  const char* name;
  const char* hour;  // typed, then left; nullptr: the time is left as it starts
  const char* minute;
  unsigned armed;  // ticked after the time, in the boxes' order
  bool fromTray;   // ticked with the tray's items instead
  const char *savedHour, *savedMinute, *savedArmed;
};

const Case kCases[] = {
    {"TimeOnly", "07", "45", None, false, "7", "45", "(none)"},  // no box ever changed
    {"Sound", "6", "30", Sound, false, "6", "30", "sound"},
    {"Program", "6", "30", Program, false, "6", "30", "program"},
    {"Shutdown", "23", "5", Shutdown, false, "23", "5", "shutdown"},
    {"RestartFromTray", "3", "0", Restart, true, "3", "0", "restart"},
    {"ShutdownAlone", nullptr, nullptr, Shutdown, false, "0", "0", "shutdown"},
    {"SoundAndProgram", "7", "45", Sound | Program, false, "7", "45", "sound,program"},
    {"SoundAndProgramFromTray", "12", "0", Sound | Program, true, "12", "0", "sound,program"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SavedAndRestored : public RememberTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SavedAndRestored, InTheFileAtOnceAndBackAfterARestart) {
  const Case& c = GetParam();
  StoreOptions("Remember=1\r\n");
  Start();
  if (c.hour) {
    EnterTime(c.hour, c.minute);
    sim::PressKey(kTab);
  }
  for (unsigned action : kActions) {
    if (!(c.armed & action)) continue;
    if (c.fromTray) {
      ArmFromTray(action);
    } else {
      sim::Click(*BoxOf(action));
    }
  }
  ASSERT_EQ(Armed(), c.armed);
  // Saved with each change: an end without warning (a power cut) loses nothing.
  EXPECT_EQ(Saved("Alarm hour"), c.savedHour);
  EXPECT_EQ(Saved("Alarm minute"), c.savedMinute);
  EXPECT_EQ(Saved("Armed"), c.savedArmed);
  const std::string saved = sim::ReadFile(Utf8(kOptions));

  RestartWindows();
  EXPECT_EQ(Form1->edtOra->Text(), c.savedHour);
  EXPECT_EQ(Form1->edtMinuti->Text(), c.savedMinute);
  EXPECT_EQ(AlarmHour, c.savedHour);
  EXPECT_EQ(AlarmMinute, c.savedMinute);
  EXPECT_EQ(Armed(), c.armed) << "still armed once the window is shown";
  EXPECT_EQ(Marked(), c.armed);
  EXPECT_EQ(sim::Focused(), Form1->edtOra) << "the window opens as always";
  EXPECT_EQ(BoxTexts(), Strings{});
  EXPECT_EQ(sim::ArmedWakeTimer().has_value(), c.armed != None);
  EXPECT_EQ(sim::ReadFile(Utf8(kOptions)), saved) << "the restore writes nothing";
}

INSTANTIATE_TEST_SUITE_P(Remember, SavedAndRestored, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file edited by hand comes back through the same rules as the user's
// typing and ticking: digits only, two at most, a time that wraps, an empty
// field warned of, a shutdown that excludes the sound.
TEST_F(RememberTest, AnEditedFileComesBackThroughTheRulesOfTypingAndArming) {
  const struct {
    const char *hour, *minute, *armed;
    const char *hourShown, *minuteShown;
    unsigned armedShown;
    Strings boxes;
  } cases[] = {
      {"25", "75", "Sound, SHUTDOWN", "2", "15", Shutdown, {}},
      {"", "5", "program,alarm", "0", "5", Program, {"EN-string05"}},
      {"a7", "045", "", "7", "4", None, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.armed);
    const std::string stored =
        Options(std::string("Remember=1\r\nAlarm hour=") + c.hour + "\r\nAlarm minute=" + c.minute +
                "\r\nArmed=" + c.armed + "\r\n");
    FreshMachine(stored);
    Start();
    EXPECT_EQ(Form1->edtOra->Text(), c.hourShown);
    EXPECT_EQ(Form1->edtMinuti->Text(), c.minuteShown);
    EXPECT_EQ(AlarmHour, c.hourShown);
    EXPECT_EQ(AlarmMinute, c.minuteShown);
    EXPECT_EQ(Armed(), c.armedShown);
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(sim::ReadFile(Utf8(kOptions)), stored);
  }
}

// The sound went with a drive not there at this start: its usual box, and it
// stays unarmed for this run; the file still names it for a later start.
TEST_F(RememberTest, AFileGoneSinceSavedShowsItsBoxAndStaysUnarmed) {
  StoreOptions("Remember=1\r\n");
  Start();
  EnterTime("7", "45");
  sim::Click(*Form1->cbAllarme);
  sim::Click(*Form1->cbProg);
  ASSERT_EQ(Saved("Armed"), "sound,program");

  RestartWindows(/*soundKept=*/false);
  EXPECT_EQ(BoxTexts(), Strings{"EN-string04"});
  EXPECT_EQ(Armed(), Program);
  EXPECT_EQ(Marked(), Program);
  EXPECT_EQ(Form1->edtOra->Text(), "7");
  EXPECT_EQ(Form1->edtMinuti->Text(), "45");
  EXPECT_EQ(Saved("Armed"), "sound,program");

  sim::Click(*Form1->cbProg);  // the user's own change is saved as ever
  EXPECT_EQ(Saved("Armed"), "");
}

// Windows refuses the writes (the file made read-only): one error box for
// each action of the user, however many saves its reactions make, and the
// alarm goes on as set.
TEST_F(RememberTest, ARefusedWriteShowsOneErrorBoxPerActionAndTheProgramGoesOn) {
  StoreOptions("Remember=1\r\n");
  Start();
  sim::Click(*Form1->cbAllarme);
  sim::Click(*Form1->cbProg);
  const std::string stored = sim::ReadFile(Utf8(kOptions));
  sim::SetReadOnly(Utf8(kOptions), true);

  sim::Click(*Form1->cbArresta);  // its reaction unticks the sound and the program: three saves
  EXPECT_EQ(BoxTexts(), Strings{"Unable to write to C:\\Destolo\\opzioni.ini."});
  EXPECT_TRUE(sim::Boxes()[0].error);
  EXPECT_EQ(Armed(), Shutdown);
  sim::RunPending();  // the loop has handled the click

  // Entering the hour unticks the shutdown, leaving each field saves the
  // time; no loop runs in between here, so it is one action.
  EnterTime("0", "1");
  sim::PressKey(kTab);
  sim::RunPending();
  ASSERT_EQ(sim::Boxes().size(), 2u);
  sim::Click(*Form1->cbAllarme);
  EXPECT_EQ(sim::Boxes().size(), 3u);
  EXPECT_EQ(Armed(), Sound);
  EXPECT_EQ(sim::ReadFile(Utf8(kOptions)), stored);

  sim::SetTime(0, 0, 59);
  sim::Advance(1010);
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 1) << "the alarm fires as set";
}

TEST_F(RememberTest, ANewWindowAfterALanguageSwitchComesBackWithTheAlarm) {
  InstallLanguage("Italiano.ini", "IT-");
  StoreOptions("Remember=1\r\n");
  Start();
  EnterTime("7", "45");
  sim::Click(*Form1->cbAllarme);
  sim::Click(*Form1->cbProg);
  const native::Handle oldWindow = Form1->Handle();

  sim::OnMenu([](TMenuItem&) -> TMenuItem* {
    for (TMenuItem* item : Form1->Lingua1->Items()) {
      if (item->Name() == "Italiano") return item;
    }
    return nullptr;
  });
  ASSERT_TRUE(sim::RightClickTray());
  sim::RunPending();
  ASSERT_NE(Form1->Handle(), oldWindow);
  EXPECT_EQ(Form1->lbOrario->Caption(), "IT-LabelTime");
  EXPECT_EQ(Form1->edtOra->Text(), "7");
  EXPECT_EQ(Form1->edtMinuti->Text(), "45");
  EXPECT_EQ(Armed(), Sound | Program);
  EXPECT_EQ(Marked(), Sound | Program);
  EXPECT_EQ(Saved("Armed"), "sound,program");
}

// From the Startup folder's shortcut the program starts minimised: the
// restore activates no hidden window (which would take the keyboard from the
// program in front), and showing it later disarms nothing.
TEST_F(RememberTest, StartedMinimisedTheWindowShownLaterKeepsTheAlarm) {
  StoreOptions("Remember=1\r\nAlarm hour=6\r\nAlarm minute=15\r\nArmed=sound\r\n");
  sim::SetStartedMinimized(true);
  Start();
  EXPECT_EQ(sim::ActiveForm(), nullptr);
  EXPECT_EQ(sim::Focused(), nullptr);
  EXPECT_EQ(Armed(), Sound);

  ASSERT_TRUE(sim::ClickTray());
  EXPECT_TRUE(sim::IsVisible(*Form1));
  EXPECT_EQ(sim::Focused(), Form1->edtOra);
  EXPECT_EQ(Armed(), Sound);
  EXPECT_EQ(Form1->edtMinuti->Text(), "15");
}

// Anything but "1", or no key: as ever, nothing read beyond the key, nothing
// written, every start at 0:0 with nothing armed, whatever the file holds.
TEST_F(RememberTest, WithoutTheKeyNothingIsReadBeyondItWrittenOrRestored) {
  for (const char* key : {"", "Remember=0\r\n", "Remember=yes\r\n", "Remember=\r\n"}) {
    SCOPED_TRACE(key);
    const std::string stored =
        Options(std::string(key) + "Alarm hour=6\r\nAlarm minute=15\r\nArmed=sound\r\n");
    FreshMachine(stored);
    Start();
    EXPECT_EQ(Form1->edtOra->Text(), "0");
    EXPECT_EQ(Form1->edtMinuti->Text(), "0");
    EXPECT_EQ(Armed(), None);
    EnterTime("7", "45");
    sim::Click(*Form1->cbAllarme);
    sim::Click(*Form1->cbProg);
    sim::Click(*Form1->cbRiavvia);
    EXPECT_EQ(sim::ReadFile(Utf8(kOptions)), stored);
    for (const std::string& call : sim::ProfileCalls()) {
      EXPECT_EQ(call.find("Alarm "), std::string::npos) << call;
      EXPECT_EQ(call.find("Armed"), std::string::npos) << call;
      EXPECT_NE(call.rfind("write", 0), 0u) << call;
    }
    RestartWindows();
    EXPECT_EQ(Form1->edtOra->Text(), "0");
    EXPECT_EQ(Armed(), None);
  }
}

// Windows starts the program again after a restart for its updates; not
// after a crash or a hang. Once a run: a new window does not ask again.
TEST_F(RememberTest, RegistersOnceForARestartAfterUpdates) {
  InstallLanguage("Italiano.ini", "IT-");
  Start();
  sim::OnMenu([](TMenuItem&) { return Form1->Lingua1->Items().back(); });
  ASSERT_TRUE(sim::RightClickTray());
  sim::RunPending();
  EXPECT_EQ(sim::RestartRegistrations(),
            std::vector<uint32_t>{native::kRestartNoCrash | native::kRestartNoHang});
}

}  // namespace
