// A sound that Windows' player refuses is told when it is chosen and when it
// is armed, not first at the alarm: the player tries it on a device of its
// own and closes it again. On Windows 10 and 11 MCI's MPEG device fails the
// open of many MP3 files with error 277; the sim refuses a file so at open.
#include "tests/unit/program_fixture.h"

namespace {

const std::string kAlbum = "C:\\Media\\album.mp3";
const char kInternal[] = "A problem occurred in initializing MCI. Try restarting Windows.";

enum class Route { Pick, Box, Tray };

struct RefusalCase {
  const char* name;
  Route route;
  bool refused;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedSoundTest : public ProgramTest, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLanguage("English.ini", "EN-");
    sim::WriteFile(Utf8(kAlbum), "ID3");
  }

  static void Pick(const std::string& file) {
    sim::OnFileDialog([file](native::OpenFileArgs& args) {
      args.fileName = Utf8(file);
      return true;
    });
    sim::Click(*Form1->btnSuono);
  }
};

const RefusalCase kCases[] = {
    {"PickedAndRefused", Route::Pick, true},
    {"PickedAndPlayable", Route::Pick, false},
    {"ArmedByBoxAndRefused", Route::Box, true},
    {"ArmedByBoxAndPlayable", Route::Box, false},
    {"ArmedFromTrayAndRefused", Route::Tray, true},
    {"ArmedFromTrayAndPlayable", Route::Tray, false},
};

TEST_P(RefusedSoundTest, IsToldOnceWithThePlayersReasonAndTheChoiceStands) {
  const RefusalCase& c = GetParam();
  if (c.refused) sim::RefuseOpen(Utf8(kAlbum));
  sim::WriteFile(Utf8(kOptions),
                 "[Destolo]\r\nSound file=" + (c.route == Route::Pick ? kSound : kAlbum) +
                     "\r\nSoftware file=" + kProgram + "\r\n");
  Start();
  ASSERT_TRUE(sim::Boxes().empty());
  bool armedWhileTold = false;
  sim::OnBox([&](const sim::Box&) { armedWhileTold = Form1->cbAllarme->Checked(); });

  switch (c.route) {
    case Route::Pick: Pick(kAlbum); break;
    case Route::Box: sim::Click(*Form1->cbAllarme); break;
    case Route::Tray:
      sim::OnMenu([](TMenuItem&) { return Form1->Attivaallarme1; });
      ASSERT_TRUE(sim::RightClickTray());
      break;
  }

  if (c.refused) {
    ASSERT_EQ(sim::Boxes().size(), 1u);
    EXPECT_EQ(sim::Boxes()[0].text, "EN-string11\n\n" + kAlbum + "\n" + kInternal);
    EXPECT_FALSE(sim::Boxes()[0].error) << "information, not an error";
    EXPECT_EQ(sim::Boxes()[0].title, "Destolo 2.1");
  } else {
    EXPECT_TRUE(sim::Boxes().empty());
  }
  EXPECT_EQ(sim::OpensAsked(Utf8(kAlbum)), 1);
  EXPECT_TRUE(sim::Devices().empty()) << "the try's device is closed";
  EXPECT_EQ(SoundFile, kAlbum);
  if (c.route == Route::Pick) {
    EXPECT_NE(sim::ReadFile(Utf8(kOptions)).find("Sound file=" + kAlbum), std::string::npos);
    EXPECT_FALSE(Form1->cbAllarme->Checked()) << "picking arms nothing";
  } else {
    EXPECT_TRUE(Form1->cbAllarme->Checked()) << "the arming stands";
    EXPECT_TRUE(Form1->Attivaallarme1->Checked);
    if (c.refused) {
      EXPECT_TRUE(armedWhileTold);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sound, RefusedSoundTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The try opens a device of its own: the ringing one plays on untouched.
TEST_F(RefusedSoundTest, ChoosingWhileTheAlarmRingsLeavesTheRingAlone) {
  StoreUsablePaths();
  sim::SetSoundDuration(Utf8(kSound), 2000);
  Start();
  sim::Click(*Form1->cbAllarme);
  sim::SetTime(23, 59, 59);
  sim::Advance(1010);  // 0:00, the start-up alarm time
  ASSERT_EQ(sim::Devices().size(), 1u);
  const sim::Device ringing = sim::Devices()[0];
  ASSERT_TRUE(ringing.playing);

  sim::RefuseOpen(Utf8(kAlbum));
  sim::Advance(500);
  Pick(kAlbum);
  ASSERT_EQ(sim::Boxes().size(), 1u);
  ASSERT_EQ(sim::Devices().size(), 1u);
  EXPECT_EQ(sim::Devices()[0].id, ringing.id);
  EXPECT_TRUE(sim::Devices()[0].playing);
  EXPECT_EQ(sim::Devices()[0].position, ringing.position + 500) << "not stopped or moved";
  sim::Advance(4000);
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 3) << "it goes on repeating";
}

}  // namespace
