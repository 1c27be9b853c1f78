// The alarm sound: it repeats from its beginning until the alarm box is
// unticked, which silences it through the stop sequence.
#include <filesystem>

#include "tests/unit/program_fixture.h"

namespace {

using Strings = std::vector<std::string>;

const std::string kOtherSound = "C:\\Media\\bell.mp3";
const std::string kNotASound = "C:\\Media\\notes.txt";  // exists, but no device plays it
const char kFileNotFound[] =
    "The specified file cannot be found. Make sure the path and filename are correct.";
const char kNotRecognized[] = "The specified device is not open or is not recognized by MCI.";

class SoundTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLanguage("English.ini", "EN-");
    sim::WriteFile(Utf8(kOtherSound), "ID3");
    sim::WriteFile(Utf8(kNotASound), "text");
  }

  // Usable files, the sound armed, and the alarm time (0:00) reached: it rings.
  void Ring() {
    StoreUsablePaths();
    Start();
    sim::Click(*Form1->cbAllarme);
    FireAlarm();
    ASSERT_EQ(sim::PlaysStarted(Utf8(kSound)), 1);
  }

  // The clock passes 0:00, the alarm time: one tick falls in its second 0.
  static void FireAlarm() {
    sim::SetTime(23, 59, 59);
    sim::Advance(2000);
  }

  // The user picks a file with the sound button.
  static void ChooseSound(const std::string& path) {
    sim::OnFileDialog([path](native::OpenFileArgs& args) {
      args.fileName = Utf8(path);
      return true;
    });
    sim::Click(*Form1->btnSuono);
    ASSERT_EQ(SoundFile, path);
  }

  static bool AnyPlaying() {
    for (const sim::Device& device : sim::Devices()) {
      if (device.playing) return true;
    }
    return false;
  }
};

TEST_F(SoundTest, ASoundThatEndsStartsAgainFromItsBeginningManyTimes) {
  sim::SetSoundDuration(Utf8(kSound), 2500);
  Ring();
  const sim::Device first = sim::Devices().at(0);

  sim::Advance(3000);  // the first play ended 500 ms ago
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 2);
  ASSERT_EQ(sim::Devices().size(), 1u);
  EXPECT_EQ(sim::Devices()[0].id, first.id) << "the repeat plays the open device again";
  EXPECT_TRUE(sim::Devices()[0].playing);
  EXPECT_EQ(sim::Devices()[0].position, first.position + 500) << "from the beginning";

  sim::Advance(25000);  // ten more ends
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 12);
  EXPECT_TRUE(AnyPlaying());
  EXPECT_TRUE(SoundPlaying);
  EXPECT_TRUE(sim::Boxes().empty());
}

TEST_F(SoundTest, OnlyASuccessfulNotificationRepeats) {
  Ring();
  const struct {
    uintptr_t code;  // MM_MCINOTIFY wParam
    bool repeats;
  } cases[] = {{2, false}, {4, false}, {8, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    FireAlarm();  // rings anew
    ASSERT_TRUE(AnyPlaying());
    Form1->MediaPlayer1->Stop();  // its own notification, "aborted", is handled at once
    sim::RunPending();
    ASSERT_FALSE(AnyPlaying());
    const int plays = sim::PlaysStarted(Utf8(kSound));

    Form1->MediaPlayer1->NativeNotify(c.code);
    sim::Advance(10000);
    EXPECT_EQ(AnyPlaying(), c.repeats);
    EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)) > plays, c.repeats);
  }
}

TEST_F(SoundTest, AFiringWhileRingingStartsTheSoundAgainFromItsBeginning) {
  sim::SetSoundDuration(Utf8(kSound), 10000);
  Ring();
  sim::Advance(5000);
  const uint32_t first = sim::Devices().at(0).id;
  ASSERT_GE(sim::Devices()[0].position, 5000u);

  FireAlarm();  // the next day
  ASSERT_EQ(sim::Devices().size(), 1u);
  EXPECT_NE(sim::Devices()[0].id, first) << "the ringing device was closed";
  EXPECT_TRUE(sim::Devices()[0].playing);
  EXPECT_LT(sim::Devices()[0].position, 2000u) << "started again within the last 2 s";
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 2);
  EXPECT_TRUE(SoundPlaying);
  EXPECT_TRUE(sim::Boxes().empty());
}

// Unticking the alarm box while it rings, with or without another sound
// chosen meanwhile.
class SoundStopTest : public SoundTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SoundStopTest, SilencesAndLeavesTheCurrentSoundOpenAndStopped) {
  const bool otherChosen = GetParam();
  Ring();
  if (otherChosen) ChooseSound(kOtherSound);

  sim::Click(*Form1->cbAllarme);
  EXPECT_FALSE(Form1->cbAllarme->Checked());
  EXPECT_FALSE(SoundPlaying);
  ASSERT_EQ(sim::Devices().size(), 1u);
  EXPECT_EQ(sim::Devices()[0].file, otherChosen ? kOtherSound : kSound);
  EXPECT_FALSE(sim::Devices()[0].playing);
  EXPECT_EQ(sim::Devices()[0].position, 0u);

  sim::Click(*Form1->cbAllarme);  // ticking it again does not restart the sound
  EXPECT_TRUE(Form1->cbAllarme->Checked());
  sim::Advance(10000);
  EXPECT_FALSE(AnyPlaying());
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 1);
  EXPECT_EQ(sim::PlaysStarted(Utf8(kOtherSound)), 0);
  EXPECT_TRUE(sim::Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Sound, SoundStopTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "OtherSoundChosen" : "SameSound");
});

TEST_F(SoundTest, APlayEndNotifiedBeforeTheStopDoesNotRestartTheSound) {
  Ring();
  sim::Click(*Form1->cbAllarme);
  // The play had ended and its successful notification was still queued when
  // the box was unticked: it arrives now.
  Form1->MediaPlayer1->NativeNotify(1);
  sim::Advance(10000);
  EXPECT_FALSE(AnyPlaying());
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 1);
}

// The stop sequence cannot open the current sound file again.
struct ReopenCase {
  const char* name;
  bool deleteRinging;  // else a file no device plays is chosen while ringing
  const char* error;
  Strings laterBoxes;  // when the box is ticked again afterwards
  bool armedLater;
};

class FailedReopenTest : public SoundTest, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(FailedReopenTest, StillSilencesAndReportsTheErrorOnce) {
  const ReopenCase& c = GetParam();
  Ring();
  if (c.deleteRinging) {
    std::filesystem::remove(sim::HostPath(Utf8(kSound)));
  } else {
    ChooseSound(kNotASound);
  }

  // A file no device plays is told as it is chosen (refused_sound_test.cpp).
  const size_t told = sim::Boxes().size();
  ASSERT_EQ(told, c.deleteRinging ? 0u : 1u);

  sim::Click(*Form1->cbAllarme);
  ASSERT_EQ(sim::Boxes().size(), told + 1);
  EXPECT_TRUE(sim::Boxes()[told].error);
  EXPECT_EQ(sim::Boxes()[told].text, c.error);
  EXPECT_TRUE(sim::Devices().empty()) << "the ringing device was closed";
  EXPECT_FALSE(SoundPlaying);
  EXPECT_FALSE(Form1->cbAllarme->Checked());
  EXPECT_FALSE(Form1->Attivaallarme1->Checked);
  sim::Advance(10000);
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 1);

  sim::Click(*Form1->cbAllarme);  // no stop sequence runs any more
  Strings later = BoxTexts();
  later.erase(later.begin(), later.begin() + static_cast<long>(told) + 1);
  EXPECT_EQ(later, c.laterBoxes);
  EXPECT_EQ(Form1->cbAllarme->Checked(), c.armedLater);
}

INSTANTIATE_TEST_SUITE_P(
    Sound, FailedReopenTest,
    ::testing::Values(ReopenCase{"RingingFileDeleted", true, kFileNotFound, {"EN-string04"}, false},
                      ReopenCase{"UnplayableFileChosen",
                                 false,
                                 kNotRecognized,
                                 {"EN-string11\n\n" + kNotASound + "\n" + kNotRecognized},
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, AFailedStopStillLetsTheShutdownExcludeEverythingElse) {
  Ring();
  sim::Click(*Form1->cbProg);
  std::filesystem::remove(sim::HostPath(Utf8(kSound)));
  sim::Click(*Form1->cbArresta);  // unticks the ringing sound first
  EXPECT_EQ(sim::Boxes().size(), 1u);
  EXPECT_TRUE(sim::Devices().empty());
  EXPECT_TRUE(Form1->cbArresta->Checked());
  EXPECT_TRUE(Form1->AttivaArresta1->Checked);
  EXPECT_FALSE(Form1->cbProg->Checked()) << "the shutdown excludes the program";
  EXPECT_FALSE(Form1->Attivaprogramma1->Checked);
  EXPECT_FALSE(Form1->cbAllarme->Checked());
}

class WindowDestroyedTest : public SoundTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowDestroyedTest, ClosesTheDevice) {
  Ring();
  if (GetParam()) {
    Application->ReleaseForms();
  } else {
    delete Form1;
  }
  Form1 = nullptr;
  EXPECT_TRUE(sim::Devices().empty());
  EXPECT_TRUE(SoundPlaying) << "the flag belongs to the unit, not to the window";
  sim::Advance(10000);  // the close's notification finds no window
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 1);
}

INSTANTIATE_TEST_SUITE_P(Sound, WindowDestroyedTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "ReleaseForms" : "DeleteForm1");
});

TEST_F(SoundTest, AFiringThatCannotOpenTheSoundReportsItAndSkipsTheShutdownStep) {
  StoreUsablePaths();
  Start();
  sim::Click(*Form1->cbProg);
  sim::Click(*Form1->cbAllarme);
  FireAlarm();
  ASSERT_TRUE(AnyPlaying());
  const size_t sessionCalls = sim::SessionCalls().size();
  ASSERT_GT(sessionCalls, 0u) << "a firing on NT asks for the shutdown privilege";

  ChooseSound(kNotASound);
  ASSERT_EQ(sim::Boxes().size(), 1u) << "told as it is chosen";
  FireAlarm();
  EXPECT_EQ(sim::Launches().size(), 2u) << "the program is launched all the same";
  ASSERT_EQ(sim::Boxes().size(), 2u);
  EXPECT_TRUE(sim::Boxes()[1].error);
  EXPECT_EQ(sim::Boxes()[1].text, kNotRecognized);
  EXPECT_TRUE(sim::Devices().empty()) << "the earlier ring is silent";
  EXPECT_EQ(sim::SessionCalls().size(), sessionCalls);
  EXPECT_TRUE(Form1->cbAllarme->Checked());

  const std::string shown = Form1->edtOrario->Text();
  sim::Advance(3000);
  EXPECT_NE(Form1->edtOrario->Text(), shown) << "the timer goes on";
}

}  // namespace
