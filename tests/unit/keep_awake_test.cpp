// The computer stays awake while the alarm needs it, and only then: a laptop
// that a wake timer woke sleeps again within about two minutes with its
// display off unless a program asks for the system ("System Wake-up Events",
// learn.microsoft.com), so the alarm would ring briefly in the dark, or not
// at all. And a box of a firing is seen though the program is in the tray.
#include <filesystem>
#include <functional>

#include "platform/native.h"
#include "tests/unit/program_fixture.h"

namespace {

using States = std::vector<uint32_t>;
constexpr uint32_t kSystem = native::kSystemRequired;
constexpr uint32_t kDisplay = native::kDisplayRequired;
constexpr uint32_t kHold = native::kContinuous;
constexpr uint32_t kDay = 24 * 3600 * 1000;
constexpr uint32_t kMinute = 60 * 1000;

class KeepAwakeTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLanguage("English.ini", "EN-");
    InstallLanguage("Italiano.ini", "IT-");
    StoreUsablePaths();
  }
  // From the evening, the sound armed for 7:00; the window goes to the tray.
  void ArmSoundForSeven() {
    sim::SetTime(22, 0, 0);
    Start();
    EnterTime("7", "0");
    sim::Click(*Form1->cbAllarme);
    ASSERT_TRUE(Form1->cbAllarme->Checked());
    Form1->Close();
    ASSERT_FALSE(sim::IsVisible(*Form1));
  }
  // The night passes; the wake timer wakes the computer, nobody at it.
  static void Night() {
    sim::Sleep(kDay);
    ASSERT_FALSE(sim::Asleep());
  }
  static std::string Clock() { return Form1->edtOrario->Text(); }
  static bool Ringing() {
    for (const sim::Device& device : sim::Devices()) {
      if (device.playing) return true;
    }
    return false;
  }
};

TEST_F(KeepAwakeTest, ASlowResumeStillFiresOnTimeAndTheSoundRingsAwakeUntilUnticked) {
  ArmSoundForSeven();
  EXPECT_EQ(sim::ExecutionStates(), States{}) << "arming holds nothing";
  sim::SetResumeDelay(20 * 1000);
  Night();
  EXPECT_EQ(native::LocalTime().minute, 59u) << "woken at 6:59, up 20 s later";
  EXPECT_EQ(native::LocalTime().second, 20u);
  EXPECT_TRUE(sim::SystemHeld()) << "the alarm minute is near";
  EXPECT_FALSE(sim::DisplayHeld());
  EXPECT_FALSE(sim::DisplayOn());

  sim::AdvanceTo(7, 0, 0);
  sim::Advance(10);
  EXPECT_EQ(Clock(), "7:0:0");
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 1) << "fired at second 0";
  EXPECT_TRUE(sim::SystemHeld());
  EXPECT_TRUE(sim::DisplayHeld());
  EXPECT_TRUE(sim::DisplayOn());

  sim::AdvanceTo(7, 15, 0);
  EXPECT_FALSE(sim::Asleep());
  EXPECT_EQ(sim::SleptAgain(), 0);
  EXPECT_TRUE(Ringing());
  sim::ClickTray();  // the user comes, shows the window and unticks the alarm
  sim::Click(*Form1->cbAllarme);
  EXPECT_FALSE(Ringing());
  EXPECT_FALSE(sim::SystemHeld()) << "the computer may sleep again";
  EXPECT_FALSE(sim::DisplayHeld());
  EXPECT_EQ(sim::ExecutionStates(),
            (States{kHold | kSystem, kSystem | kDisplay, kHold | kSystem | kDisplay, kHold}));
}

TEST_F(KeepAwakeTest, ASoundLeftRingingReleasesTheComputerAfterAnHour) {
  ArmSoundForSeven();
  Night();
  sim::AdvanceTo(7, 59, 59);
  EXPECT_TRUE(sim::SystemHeld());
  EXPECT_TRUE(sim::DisplayHeld());
  sim::AdvanceTo(8, 0, 1);
  EXPECT_FALSE(sim::SystemHeld());
  EXPECT_FALSE(sim::DisplayHeld());
  EXPECT_TRUE(Ringing()) << "it rings on while the computer is awake";
  EXPECT_TRUE(SoundPlaying);
  sim::Advance(3 * kMinute);
  EXPECT_TRUE(sim::Asleep()) << "nobody came: the unattended wake ends";
}

TEST_F(KeepAwakeTest, TheHoldEndsWithTheRinging) {
  const struct {
    const char* name;
    std::function<void()> end;
  } cases[] = {
      {"the tray's alarm item",
       [] {
         sim::OnMenu([](TMenuItem&) { return Form1->Attivaallarme1; });
         sim::RightClickTray();
       }},
      {"exit",
       [] {
         sim::OnMenu([](TMenuItem&) { return Form1->Esci1; });
         sim::RightClickTray();
         Application->ReleaseForms();  // as the message loop's end does
       }},
      {"a language switch",
       [] {
         sim::OnMenu([](TMenuItem&) -> TMenuItem* {
           for (TMenuItem* item : Form1->Lingua1->Items()) {
             if (item->Name() == "Italiano") return item;
           }
           return nullptr;
         });
         sim::RightClickTray();
         sim::RunPending();
       }},
      {"the end of the session",
       [] {
         ASSERT_TRUE(sim::EndSession());
         Application->ReleaseForms();
       }},
      {"a firing whose sound cannot be opened",
       [] {
         SoundFile = "C:\\Media\\ring.ogg";  // chosen meanwhile with the all-files filter
         sim::WriteFile(Utf8(SoundFile), "OggS");
         sim::MoveDate(1);
         sim::ChangeClock(6, 59, 59);  // the next day's alarm
         sim::Advance(2000);
         EXPECT_EQ(sim::Boxes().back().text,
                   "The specified device is not open or is not recognized by MCI.");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    SetUp();
    ArmSoundForSeven();
    sim::AdvanceTo(7, 0, 1);
    ASSERT_TRUE(Ringing());
    ASSERT_TRUE(sim::SystemHeld());
    c.end();
    EXPECT_FALSE(Ringing());
    EXPECT_FALSE(sim::SystemHeld());
    EXPECT_FALSE(sim::DisplayHeld());
    Application->ReleaseForms();
  }
}

// Nothing rings, so nothing holds the computer: a play the device refuses,
// or a device that fails while it plays ("MM_MCINOTIFY": MCI_NOTIFY_FAILURE).
TEST_F(KeepAwakeTest, ASoundThatDoesNotRingHoldsNothing) {
  const struct {
    const char* name;
    std::function<void()> before, after;
  } cases[] = {
      {"the first play is refused", [] { sim::RefusePlay(true); }, [] {}},
      {"the device fails while it plays", [] {}, [] { sim::FailPlaying(); }},
      {"a repeat is refused",
       [] {},
       [] {
         sim::RefusePlay(true);
         sim::Advance(4000);  // the 3 s sound ends and is played again
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    SetUp();
    ArmSoundForSeven();
    Night();
    c.before();
    sim::AdvanceTo(7, 0, 1);
    c.after();
    sim::RunPending();
    EXPECT_FALSE(Ringing());
    EXPECT_TRUE(SoundPlaying) << "the alarm is still armed and unticked by nobody";
    EXPECT_FALSE(sim::SystemHeld());
    EXPECT_FALSE(sim::DisplayHeld());
    sim::Advance(3 * kMinute);
    EXPECT_TRUE(sim::Asleep()) << "nobody came: the unattended wake ends";
    Application->ReleaseForms();
  }
}

// A box nobody closes keeps no laptop awake: the hold taken after a resume
// just before the alarm ends once the alarm minute has come.
TEST_F(KeepAwakeTest, TheResumeHoldEndsInTheAlarmMinuteThoughAFiringsBoxWaits) {
  sim::SetTime(22, 0, 0);
  Start();
  EnterTime("7", "0");
  sim::Click(*Form1->cbProg);
  Form1->Close();
  std::filesystem::remove(sim::HostPath(Utf8(kProgram)));  // gone by the morning
  Night();
  ASSERT_TRUE(sim::SystemHeld());
  bool heldInTheMinute = true, asleepLater = false;
  sim::OnBox([&](const sim::Box& box) {
    EXPECT_EQ(box.text, "EN-string02");
    sim::Advance(2000);
    heldInTheMinute = sim::SystemHeld();
    sim::Advance(5 * 60 * kMinute);  // nobody comes for five hours
    asleepLater = sim::Asleep();
  });
  sim::AdvanceTo(7, 0, 1);
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_FALSE(heldInTheMinute);
  EXPECT_TRUE(asleepLater);
}

TEST_F(KeepAwakeTest, OnlyAResumeShortlyBeforeTheAlarmHoldsTheComputer) {
  const struct {
    const char* name;
    int h, m, s;  // the clock when the computer resumes
    bool held;
  } cases[] = {
      {"a minute and a half before", 6, 58, 30, true},
      {"just before", 6, 59, 59, true},
      {"two minutes before", 6, 58, 0, false},
      {"inside the alarm minute: it fires at once", 7, 0, 10, false},
      {"after it", 7, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    SetUp();
    sim::WriteFile(Utf8(kOptions),
                   sim::ReadFile(Utf8(kOptions)) + "Wake=0\r\n");  // the user wakes it
    ArmSoundForSeven();
    sim::Sleep(5 * kMinute);
    sim::SetTime(c.h, c.m, c.s);  // the user opens the lid at that time
    sim::Sleep(0);
    EXPECT_EQ(sim::SystemHeld(), c.held);
    EXPECT_FALSE(sim::DisplayHeld());
    Application->ReleaseForms();
  }
}

// On Windows 10 and 11 a program without the foreground cannot bring its
// box to the front ("SetForegroundWindow", learn.microsoft.com), and a box
// whose owner is hidden in the tray has no taskbar button; a top-most box is
// seen all the same ("MessageBox": MB_TOPMOST, MB_SETFOREGROUND). So is one
// that comes while the alarm's top-most notice is in front of its window.
TEST_F(KeepAwakeTest, ABoxIsTopMostUnlessItsWindowIsActiveInFront) {
  const struct {
    const char* name;
    std::function<void()> where;
    bool sound;  // armed too: the notice comes up in front
    bool topmost;
  } cases[] = {
      {"in the tray", [] { Form1->Close(); }, true, true},
      {"behind another program", [] { sim::SwitchToAnotherProgram(); }, true, true},
      {"shown, the notice in front", [] {}, true, true},
      {"shown and active", [] {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    SetUp();
    sim::SetTime(6, 59, 58);
    Start();
    EnterTime("7", "0");
    sim::Click(*Form1->cbProg);
    if (c.sound) sim::Click(*Form1->cbAllarme);
    SoftwareFile = "C:\\Tools\\gone.exe";
    c.where();
    const size_t before = sim::Boxes().size();
    const int plays = c.sound ? 1 : 0;
    sim::OnBox([plays](const sim::Box& box) {
      EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), plays) << "the sound rings while the box waits";
      EXPECT_EQ(box.text, "EN-string02");
    });
    sim::Advance(2500);
    ASSERT_EQ(sim::Boxes().size(), before + 1);
    EXPECT_EQ(sim::Boxes().back().topmost, c.topmost);
    EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), plays);
    sim::OnBox(nullptr);
    Application->ReleaseForms();
  }
}

}  // namespace
