// The clock tick: the display, the whole-text comparison with the armed time,
// and the firing of the armed actions in their fixed order.
#include "platform/native.h"
#include "tests/unit/program_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class TickTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLanguage("English.ini", "EN-");
    StoreUsablePaths();
    Start();
  }
  size_t Fired() { return sim::Launches().size(); }
};

TEST_F(TickTest, DisplayShowsTheTimeWithoutLeadingZeros) {
  const std::pair<int, const char*> cases[] = {
      {(9 * 60 + 6) * 60, "9:6:0"}, {24 * 3600 - 1, "23:59:59"}, {0, "0:0:0"}, {45005, "12:30:5"}};
  for (const auto& [secondOfDay, shown] : cases) {
    sim::SetTime(secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    Form1->Timer1->NativeTick();
    EXPECT_EQ(Form1->edtOrario->Text(), shown);
  }
}

struct MatchCase {
  const char* hour;
  const char* minute;
  int h, m, s;
  bool fires;
};

TEST_F(TickTest, FiresOnlyWhenTheTextsMatchAtSecondZero) {
  // One case a line.
  // clang-format off
  const MatchCase cases[] = {
      {"0", "0", 0, 0, 0, true},  // the start-up values fire at midnight
      {"7", "30", 7, 30, 0, true},
      {"7", "30", 7, 30, 1, false},   // second 1 only updates the display
      {"07", "30", 7, 30, 0, false},  // a leading zero never matches
      {"7", "05", 7, 5, 0, false},
      {"7", "5", 7, 5, 0, true},
      {"23", "59", 23, 59, 0, true},
      {"23", "59", 11, 59, 0, false},
  };
  // clang-format on
  ArmWithoutReaction(Form1->cbProg);
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.hour) + ":" + c.minute);
    AlarmHour = c.hour;
    AlarmMinute = c.minute;
    size_t before = Fired();
    TickAt(c.h, c.m, c.s);
    EXPECT_EQ(Fired() - before, c.fires ? 1u : 0u);
  }
}

TEST_F(TickTest, TwoTicksWithinSecondZeroFireOnce) {
  ArmWithoutReaction(Form1->cbProg);
  AlarmHour = "6";
  AlarmMinute = "0";
  sim::SetTime(6, 0, 0, 100);
  Form1->Timer1->NativeTick();
  sim::SetTime(6, 0, 0, 900);
  Form1->Timer1->NativeTick();
  EXPECT_EQ(Fired(), 1u) << "a second launch of the program is a fault";
  EXPECT_TRUE(Form1->cbProg->Checked()) << "firing leaves the boxes armed";
  TickAt(6, 0, 0);  // the next day
  EXPECT_EQ(Fired(), 2u);
}

TEST_F(TickTest, LaunchesTheProgramAndStartsTheSound) {
  ArmWithoutReaction(Form1->cbProg);
  ArmWithoutReaction(Form1->cbAllarme);
  TickAt(0, 0, 0);
  ASSERT_EQ(sim::Launches().size(), 1u);
  const sim::Launch& launch = sim::Launches()[0];
  EXPECT_EQ(launch.verb, "open");
  EXPECT_EQ(launch.file, kProgram);
  EXPECT_TRUE(launch.parametersNull);
  EXPECT_EQ(launch.directory, "C:\\Tools");
  EXPECT_EQ(launch.showCommand, 1);
  EXPECT_EQ(launch.owner, native::DesktopWindow());
  ASSERT_EQ(sim::Devices().size(), 1u);
  EXPECT_TRUE(sim::Devices()[0].playing);
  EXPECT_EQ(sim::Devices()[0].file, kSound);
  EXPECT_TRUE(SoundPlaying);
}

// A missing program's box must not keep an alarm silent for somebody asleep:
// the sound starts first, then the box waits; a shutdown still waits for it,
// so the user can untick it meanwhile.
TEST_F(TickTest, AMissingProgramsBoxWaitsWhileTheSoundRingsAndTicksGoOn) {
  ArmWithoutReaction(Form1->cbProg);
  ArmWithoutReaction(Form1->cbAllarme);
  ArmWithoutReaction(Form1->cbArresta);  // the arming rules never leave all three armed
  SoftwareFile = "C:\\Tools\\gone.exe";
  Strings clockDuringBox;
  bool ringingDuringBox = false;
  size_t exitRequestsDuringBox = 0;
  sim::OnBox([&](const sim::Box&) {
    sim::Advance(2000);
    clockDuringBox.push_back(Form1->edtOrario->Text());
    ringingDuringBox = sim::Devices().size() == 1 && sim::Devices()[0].playing;
    exitRequestsDuringBox = sim::ExitRequests().size();
  });
  TickAt(0, 0, 0);
  EXPECT_EQ(BoxTexts(), (Strings{"EN-string02"}));
  ASSERT_EQ(clockDuringBox.size(), 1u);
  EXPECT_NE(clockDuringBox[0], "0:0:0") << "the clock ran on inside the box";
  EXPECT_TRUE(ringingDuringBox);
  EXPECT_EQ(exitRequestsDuringBox, 0u) << "the shutdown waits for the box";
  EXPECT_EQ(sim::ExitRequests().size(), 1u);
  ASSERT_EQ(sim::Devices().size(), 1u);
  EXPECT_TRUE(sim::Devices()[0].playing);
}

// The program's box still comes when the sound cannot be opened, before the
// player's error.
TEST_F(TickTest, AMissingProgramIsReportedThoughTheSoundFailsToOpen) {
  ArmWithoutReaction(Form1->cbProg);
  ArmWithoutReaction(Form1->cbAllarme);
  SoftwareFile.clear();
  SoundFile = "C:\\Media\\ring.ogg";
  sim::WriteFile(Utf8(SoundFile), "OggS");
  TickAt(0, 0, 0);
  EXPECT_EQ(BoxTexts(), (Strings{"EN-string01",
                                 "The specified device is not open or is not recognized by MCI."}));
}

TEST_F(TickTest, EachStepReadsItsBoxWhenItRuns) {
  ArmWithoutReaction(Form1->cbProg);
  ArmWithoutReaction(Form1->cbArresta);
  SoftwareFile.clear();
  sim::OnBox([&](const sim::Box&) { Form1->cbArresta->SetChecked(false); });
  TickAt(0, 0, 0);
  EXPECT_EQ(BoxTexts(), (Strings{"EN-string01"}));
  EXPECT_TRUE(sim::ExitRequests().empty()) << "the shutdown was disarmed while the box was open";
}

struct FolderCase {
  const char* program;
  const char* folder;
};

TEST_F(TickTest, TheProgramStartsInItsOwnFolder) {
  const FolderCase cases[] = {
      {"C:\\Tools\\wake.exe", "C:\\Tools"},
      {"C:\\wake.exe", "C:\\"},
      {"D:\\a\\b\\c.bat", "D:\\a\\b"},
  };
  ArmWithoutReaction(Form1->cbProg);
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.program);
    sim::WriteFile(Utf8(c.program), "MZ");
    SoftwareFile = c.program;
    TickAt(0, 0, 0);
    ASSERT_FALSE(sim::Launches().empty());
    EXPECT_EQ(sim::Launches().back().directory, c.folder);
  }
}

TEST_F(TickTest, MissingSoundOrNoneChosenIsReported) {
  ArmWithoutReaction(Form1->cbAllarme);
  SoundFile = "C:\\Media\\gone.wav";
  TickAt(0, 0, 0);
  SoundFile.clear();
  TickAt(0, 0, 0);
  EXPECT_EQ(BoxTexts(), (Strings{"EN-string04", "EN-string03"}));
  EXPECT_FALSE(SoundPlaying);
}

TEST_F(TickTest, ShutdownThenRestartWithThePrivilegeEnabled) {
  ArmWithoutReaction(Form1->cbArresta);
  ArmWithoutReaction(Form1->cbRiavvia);  // the arming rules never leave both armed
  TickAt(0, 0, 0);
  // Shut down powers off; both with a planned reason, never zero, and neither
  // waits for a program that does not answer ("ExitWindowsEx",
  // learn.microsoft.com).
  const uint32_t planned = native::kReasonMajorApplication | native::kReasonFlagPlanned;
  EXPECT_EQ(
      sim::ExitRequests(),
      (std::vector<sim::ExitRequest>{
          {native::kExitShutdown | native::kExitPowerOff | native::kExitForceIfHung, planned, true},
          {native::kExitReboot | native::kExitForceIfHung, planned, true}}));
  EXPECT_EQ(sim::OpenTokens(), 0) << "the token is closed";
}

TEST_F(TickTest, ThePrivilegeIsEnabledAtEveryFiringOnNTOnly) {
  TickAt(0, 0, 0);
  EXPECT_TRUE(sim::ShutdownPrivilegeEnabled()) << "nothing armed, still the privilege";
  EXPECT_TRUE(sim::ExitRequests().empty());
  sim::SetPlatformNT(false);
  ArmWithoutReaction(Form1->cbArresta);
  TickAt(0, 0, 0);
  EXPECT_TRUE(sim::ExitRequests().empty()) << "elsewhere nothing is asked of Windows";
}

// The shell may show a window of its own before it starts the program (the
// consent prompt, the downloaded-file warning, a choice of program) and wait
// for an answer ("ShellExecuteEx", learn.microsoft.com). Nobody answers at
// an alarm that woke the computer: the sound rings and the clock runs on.
TEST_F(TickTest, TheSoundRingsAndTheClockRunsWhileTheShellWaitsForItsPrompt) {
  AlarmHour = "7";
  sim::SetShellPrompts(true);
  ArmWithoutReaction(Form1->cbProg);
  ArmWithoutReaction(Form1->cbAllarme);
  TickAt(7, 0, 0);
  ASSERT_EQ(sim::Launches().size(), 1u);
  EXPECT_FALSE(sim::Launches()[0].answered);
  ASSERT_EQ(sim::Devices().size(), 1u);
  EXPECT_TRUE(sim::Devices()[0].playing);
  sim::Advance(10 * 60 * 1000 + 500);
  EXPECT_EQ(Form1->edtOrario->Text(), "7:10:0");
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 1 + 10 * 60 / 3) << "the 3 s sound repeats";
  EXPECT_TRUE(sim::Boxes().empty());
  ASSERT_TRUE(sim::AnswerShellPrompt());
  EXPECT_TRUE(sim::Boxes().empty()) << "the program started";
}

struct RefusedLaunchCase {
  const char* name;
  bool prompt;     // the shell asks first, and the user cancels it
  uint32_t error;  // what the shell answers
  const char* reason;
};

class RefusedLaunchTest : public TickTest,
                          public ::testing::WithParamInterface<RefusedLaunchCase> {};

// A launch that fails is told once the sound rings: the program's path and
// Windows' reason.
TEST_P(RefusedLaunchTest, IsReportedAfterTheSoundStarted) {
  const RefusedLaunchCase& c = GetParam();
  AlarmHour = "7";
  if (c.prompt) {
    sim::SetShellPrompts(true);
  } else {
    sim::SetLaunchError(c.error);
  }
  ArmWithoutReaction(Form1->cbProg);
  ArmWithoutReaction(Form1->cbAllarme);
  bool ringingDuringBox = false;
  sim::OnBox([&](const sim::Box&) {
    ringingDuringBox = sim::Devices().size() == 1 && sim::Devices()[0].playing;
  });
  TickAt(7, 0, 0);
  sim::Advance(1000);
  if (c.prompt) {
    EXPECT_TRUE(sim::Boxes().empty());
    sim::AnswerShellPrompt(c.error);
  }
  ASSERT_EQ(BoxTexts(), Strings{"EN-string06\n\n" + kProgram + "\n" + c.reason});
  EXPECT_TRUE(ringingDuringBox);
  EXPECT_FALSE(sim::Boxes()[0].error) << "a message, not a fault of the program";
}

const RefusedLaunchCase kRefusedLaunches[] = {
    {"NoProgramOpensItsType", false, 1155,
     "No application is associated with the specified file for this operation."},
    {"ConsentCancelled", true, 1223, "The operation was canceled by the user."},
};

INSTANTIATE_TEST_SUITE_P(Tick, RefusedLaunchTest, ::testing::ValuesIn(kRefusedLaunches),
                         [](const auto& info) { return std::string(info.param.name); });

// Ticking "shut down" or "restart" while a firing's box waits arms it for a
// later alarm; the firing that is running does not power the computer off.
TEST_F(TickTest, ShutdownOrRestartArmedDuringAFiringsBoxWaitsForTheNextAlarm) {
  AlarmHour = "7";
  SoftwareFile = "C:\\Tools\\gone.exe";
  for (TCheckBox* box : {Form1->cbArresta, Form1->cbRiavvia}) {
    SCOPED_TRACE(box->Name());
    const size_t requests = sim::ExitRequests().size();
    ArmWithoutReaction(Form1->cbProg);
    ArmWithoutReaction(Form1->cbAllarme);
    sim::OnBox([box](const sim::Box&) {
      sim::Advance(5 * 60 * 1000);
      box->SetChecked(true);  // the arming rules disarm the sound and the program
    });
    TickAt(7, 0, 0);
    EXPECT_EQ(sim::ExitRequests().size(), requests);
    EXPECT_TRUE(box->Checked());
    sim::OnBox(nullptr);
    TickAt(7, 0, 0);  // the next day
    EXPECT_EQ(sim::ExitRequests().size(), requests + 1);
    box->SetChecked(false);
  }
}

// A request Windows refuses (a policy, a privilege not held) says why.
TEST_F(TickTest, ARefusedShutdownOrRestartSaysWhy) {
  AlarmHour = "7";
  sim::RefuseExitWindows(5);
  ArmWithoutReaction(Form1->cbArresta);
  TickAt(7, 0, 0);
  Form1->cbArresta->SetChecked(false);
  ArmWithoutReaction(Form1->cbRiavvia);
  TickAt(7, 0, 0);
  EXPECT_EQ(BoxTexts(),
            (Strings{"EN-string07\n\nAccess is denied.", "EN-string08\n\nAccess is denied."}));
}

}  // namespace
