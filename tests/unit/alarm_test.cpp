// The alarm answered where it rings: Stop keeps tomorrow's alarm, Snooze
// rings the sound again by the clock until something disarms it, and an
// alarm that no tick reached is told once. A firing with nothing armed holds
// nothing of the computer.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/inifiles.h"
#include "tests/unit/program_fixture.h"

namespace {

using Strings = std::vector<std::string>;
constexpr uint32_t kMinute = 60 * 1000;

class AlarmTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLanguage("English.ini", "EN-");
    InstallLanguage("Italiano.ini", "IT-");
    StoreUsablePaths();
  }
  // Starts at 6:59:50 with the sound armed for 7:00, and lets it ring.
  void StartRinging(const char* snooze = nullptr) {
    if (snooze) TIniFile(kOptions).WriteString("Destolo", "Snooze", snooze);
    sim::SetTime(6, 59, 30);
    Start();
    EnterTime("7", "0");
    sim::Click(*Form1->cbAllarme);
    ASSERT_TRUE(Form1->cbAllarme->Checked());
    sim::AdvanceTo(7, 0, 1);
    ASSERT_TRUE(SoundPlaying);
    ASSERT_TRUE(Ringing());
  }
  static bool Ringing() {
    for (const sim::Device& device : sim::Devices()) {
      if (device.playing) return true;
    }
    return false;
  }
  static int Plays() { return sim::PlaysStarted(Utf8(kSound)); }
};

// Stop is the default: Enter, Space on it, Esc, the close button and a click
// all stop, and none disarms.
TEST_F(AlarmTest, EveryWayToStopSilencesAndKeepsTheSoundArmed) {
  const struct {
    const char* what;
    std::function<bool()> answer;
  } cases[] = {
      {"Enter", [] { return sim::PressNoticeKey(sim::NoticeKey::Enter); }},
      {"Space", [] { return sim::PressNoticeKey(sim::NoticeKey::Space); }},
      {"Esc", [] { return sim::PressNoticeKey(sim::NoticeKey::Escape); }},
      {"the close button", [] { return sim::PressNoticeKey(sim::NoticeKey::CloseButton); }},
      {"Alt+F4", [] { return sim::PressNoticeKey(sim::NoticeKey::AltF4); }},
      {"a click", [] { return sim::ClickNoticeButton(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    StartRinging();
    sim::SwitchToNotice();  // Alt+Tab: the program woke in the background
    ASSERT_TRUE(c.answer());
    EXPECT_FALSE(Ringing());
    EXPECT_FALSE(SoundPlaying);
    EXPECT_FALSE(sim::Notice()->shown);
    EXPECT_TRUE(Form1->cbAllarme->Checked());
    EXPECT_TRUE(Form1->Attivaallarme1->Checked);
    EXPECT_TRUE(sim::Boxes().empty());
  }
}

TEST_F(AlarmTest, StopSilencesAndLeavesTheSoundArmedForTheNextDay) {
  StartRinging();
  ASSERT_TRUE(sim::ClickNoticeButton(false));
  EXPECT_FALSE(Ringing());
  EXPECT_FALSE(SoundPlaying);
  EXPECT_TRUE(Form1->cbAllarme->Checked());
  EXPECT_TRUE(Form1->Attivaallarme1->Checked);
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 6, 59}));
  const int plays = Plays();
  sim::Advance(20 * kMinute);
  EXPECT_EQ(Plays(), plays) << "stopped is stopped";
  sim::AdvanceTo(7, 0, 1);  // the next day
  EXPECT_TRUE(Ringing());
  EXPECT_EQ(Plays(), plays + 1);
}

TEST_F(AlarmTest, SnoozeRingsTheSoundAgainByTheClockAndAgainWhenSnoozedAgain) {
  StartRinging("1");
  sim::Advance(22000);  // 7:00:23
  const int plays = Plays();
  ASSERT_TRUE(sim::ClickNoticeButton(true));
  EXPECT_FALSE(sim::Notice()->shown);
  EXPECT_FALSE(Ringing());
  EXPECT_FALSE(SoundPlaying);
  EXPECT_TRUE(Form1->cbAllarme->Checked()) << "snoozing disarms nothing";
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{0, 7, 1})) << "its own minute, a minute ahead";
  sim::AdvanceTo(7, 1, 22);
  EXPECT_FALSE(Ringing());
  sim::Advance(1000);
  EXPECT_TRUE(Ringing()) << "7:01:23";
  EXPECT_TRUE(SoundPlaying);
  EXPECT_TRUE(sim::Notice()->shown) << "each snoozed ring brings the notice again";
  EXPECT_EQ(Plays(), plays + 1);
  ASSERT_TRUE(sim::ClickNoticeButton(true));
  sim::Advance(kMinute + 1000);
  EXPECT_TRUE(Ringing());
  EXPECT_EQ(sim::Launches().size(), 0u) << "only the sound comes back";
}

TEST_F(AlarmTest, ASnoozeSleptThroughWakesTheComputerAndRings) {
  StartRinging("10");
  ASSERT_TRUE(sim::ClickNoticeButton(true));  // 7:00:01: due at 7:10:01
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{0, 7, 9}));
  sim::Sleep(60 * kMinute);
  const native::SystemTime woken = native::LocalTime();
  EXPECT_EQ(woken.hour * 60 + woken.minute, 7 * 60 + 9) << "woken a minute early";
  EXPECT_TRUE(sim::SystemHeld()) << "and kept awake for it";
  sim::AdvanceTo(7, 10, 2);
  EXPECT_FALSE(sim::Asleep());
  EXPECT_TRUE(Ringing());
  EXPECT_TRUE(sim::DisplayHeld()) << "kept awake while it rings";
}

TEST_F(AlarmTest, WhateverDisarmsTheSoundCancelsASnooze) {
  const struct {
    const char* what;
    std::function<void()> disarm;
  } cases[] = {
      {"unticking its box", [] { sim::Click(*Form1->cbAllarme); }},
      {"its tray item",
       [] {
         sim::OnMenu([](TMenuItem&) { return Form1->Attivaallarme1; });
         sim::RightClickTray();
       }},
      {"entering a time field", [] { sim::Click(*Form1->edtOra); }},
      {"arming shutdown", [] { sim::Click(*Form1->cbArresta); }},
      {"arming restart", [] { sim::Click(*Form1->cbRiavvia); }},
      {"a language switch",
       [] {
         sim::OnMenu([](TMenuItem& root) { return sim::FindItem(root, "Italiano"); });
         sim::RightClickTray();
         sim::RunPending();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    StartRinging("2");
    ASSERT_TRUE(sim::ClickNoticeButton(true));
    ASSERT_TRUE(Form1->Alarm1->Snoozing());
    c.disarm();
    EXPECT_FALSE(Form1->Alarm1->Snoozing());
    EXPECT_NE(sim::ArmedWakeTimer(), (sim::WakeTime{0, 7, 1})) << "no wake for it";
    const int plays = Plays();
    sim::Advance(5 * kMinute);
    EXPECT_EQ(Plays(), plays);
    EXPECT_FALSE(Ringing());
  }
}

// While the window waits in the tray, the notice comes up on top, with a
// taskbar button that flashes: Windows gives no foreground to a program that
// a tick woke in the background ("FlashWindowEx", "SetForegroundWindow").
TEST_F(AlarmTest, TheNoticeComesUpOnTopWhileTheWindowIsInTheTray) {
  sim::SetTime(6, 59, 30);
  Start();
  EnterTime("7", "5");
  sim::Click(*Form1->cbAllarme);
  Form1->NativeCloseRequest();
  sim::SwitchToAnotherProgram();
  EXPECT_EQ(sim::NoticesMade(), 0) << "made when first needed";
  sim::AdvanceTo(7, 5, 1);
  const std::optional<sim::NoticeState> notice = sim::Notice();
  ASSERT_TRUE(notice && notice->shown);
  EXPECT_TRUE(notice->topmost);
  EXPECT_TRUE(notice->taskbarButton);
  EXPECT_TRUE(notice->flashing);
  EXPECT_EQ(notice->title, "Destolo 2.1");
  EXPECT_EQ(notice->text, "EN-Ringing 7:05");
  EXPECT_EQ(notice->stop, "EN-Stop");
  EXPECT_EQ(notice->snooze, "EN-Snooze");
  EXPECT_FALSE(sim::IsVisible(*Form1)) << "the window stays in the tray";
  ASSERT_TRUE(sim::SwitchToNotice());
  EXPECT_FALSE(sim::Notice()->flashing);
  EXPECT_EQ(sim::Notice()->focused, "btnStop");
  ASSERT_TRUE(sim::PressNoticeKey(sim::NoticeKey::Enter));
  EXPECT_FALSE(Ringing());
}

// The window's own ways stay: unticking the sound stops, disarms and closes
// the notice; a firing while it rings starts the sound again.
TEST_F(AlarmTest, UntickingTheSoundClosesTheNotice) {
  StartRinging();
  sim::Click(*Form1->cbAllarme);
  EXPECT_FALSE(sim::Notice()->shown);
  EXPECT_FALSE(Ringing());
  EXPECT_FALSE(Form1->cbAllarme->Checked());
}

TEST_F(AlarmTest, TheNoticeSpeaksTheChosenLanguageAndEnglishWhereAFileLacksItsKeys) {
  const struct {
    const char* language;
    const char* text;
    const char* stop;
    const char* snooze;
  } cases[] = {
      {"Italiano", "Sveglia 7:00", "Stop", "&Posticipa"},
      {"Old", "Alarm 7:00", "Stop", "&Snooze"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    TearDown();
    SetUp();
    std::ifstream shipped(std::filesystem::path(DESTOLO_LANG_DIR) / "Italiano.ini",
                          std::ios::binary);
    std::stringstream italiano;
    italiano << shipped.rdbuf();
    sim::WriteFile(Utf8(std::string(kFolder) + "Lang\\Italiano.ini"), italiano.str());
    sim::WriteFile(Utf8(std::string(kFolder) + "Lang\\Old.ini"), "[Form1]\r\nLabelTime=Uhr\r\n");
    TIniFile(kOptions).WriteString("Destolo", "Language", c.language);
    StartRinging();
    EXPECT_EQ(sim::Notice()->text, c.text);
    EXPECT_EQ(sim::Notice()->stop, c.stop);
    EXPECT_EQ(sim::Notice()->snooze, c.snooze);
  }
}

TEST_F(AlarmTest, TheSnoozeKeyTakesWholeMinutesFromOneToSixty) {
  const std::pair<const char*, int> cases[] = {{"1", 1}, {"60", 60}, {"7", 7}, {"0", 10},
                                               {"61", 10}, {"abc", 10}, {"", 10}, {"2.5", 10}};
  for (const auto& [value, minutes] : cases) {
    SCOPED_TRACE(value);
    TearDown();
    SetUp();
    TIniFile(kOptions).WriteString("Destolo", "Snooze", value);
    Start();
    EXPECT_EQ(Form1->Alarm1->snoozeMinutes, minutes);
  }
}

// After another program's wake timer woke the laptop at midnight, an alarm
// clock with nothing armed (0:0 after every start) must not light the
// display and keep it up ("SetThreadExecutionState").
TEST_F(AlarmTest, TheAlarmMinuteWithNothingArmedHoldsNothing) {
  sim::SetTime(23, 59, 50);
  Start();
  ASSERT_EQ(AlarmHour + ":" + AlarmMinute, "0:0");
  sim::AdvanceTo(0, 0, 5);
  EXPECT_TRUE(sim::ExecutionStates().empty());
  EXPECT_FALSE(sim::DisplayHeld());
}

TEST_F(AlarmTest, AnAlarmSleptThroughIsToldOnceInTheUsersLanguage) {
  TIniFile(kOptions).WriteString("Destolo", "Wake", "0");  // as a power plan without wake timers
  sim::SetTime(6, 50, 0);
  Start();
  EnterTime("7", "5");
  sim::Click(*Form1->cbProg);
  const size_t before = sim::Boxes().size();
  Form1->NativeCloseRequest();  // in the tray
  sim::Advance(1000);
  sim::Sleep(3 * 24 * 60 * kMinute);  // three days
  sim::Advance(2000);
  EXPECT_TRUE(sim::Launches().empty()) << "nothing fires late";
  ASSERT_EQ(sim::Boxes().size(), before + 1);
  EXPECT_EQ(sim::Boxes().back().text, "EN-Ringing 7:05\n\nEN-Missed");
  EXPECT_TRUE(sim::Boxes().back().topmost) << "seen from the tray";
}

}  // namespace
