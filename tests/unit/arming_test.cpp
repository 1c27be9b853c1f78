// Arming the four actions on their check boxes and tray items: sound and
// program go together, shutdown and restart exclude everything else, a file
// that cannot be used is reported once, and each mark follows its box.
#include "tests/unit/program_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// The actions, as bits of a set of armed actions.
enum : unsigned { None = 0, Sound = 1, Program = 2, Shutdown = 4, Restart = 8 };
const unsigned kActions[] = {Sound, Program, Shutdown, Restart};

enum class Route { Box, Tray };
enum class File { Usable, Empty, Missing, Folder };

class ArmingTest : public ProgramTest {
 protected:
  void StartWithUsableFiles() {
    InstallLanguage("English.ini", "EN-");
    StoreUsablePaths();
    Start();
  }

  // The clock passes 0:00, the alarm time: one tick falls in its second 0.
  static void FireAlarm() {
    sim::SetTime(23, 59, 59);
    sim::Advance(2000);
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

  static bool Ringing() {
    for (const sim::Device& device : sim::Devices()) {
      if (device.playing) return true;
    }
    return false;
  }

  // The user switches the action: a click on its box, or its item chosen in
  // the tray menu.
  static void Switch(unsigned action, Route route) {
    if (route == Route::Box) {
      sim::Click(*BoxOf(action));
      return;
    }
    TMenuItem* item = ItemOf(action);
    sim::OnMenu([item](TMenuItem&) { return item; });
    ASSERT_TRUE(sim::RightClickTray());
  }
};

// ---- the outcome of each user action

struct Case {
  const char* name;
  unsigned before;      // armed before the action; an armed sound has fired and rings
  unsigned action;      // the action the user switches
  File file;            // the action's own file at that moment
  const char* message;  // the key of the one message shown, or nullptr
  unsigned after;
  bool ringsAfter;
};

const Case kCases[] = {
    {"ArmSoundBesideProgram", Program, Sound, File::Usable, nullptr, Sound | Program, false},
    {"ArmSoundOverShutdown", Shutdown, Sound, File::Usable, nullptr, Sound, false},
    {"ArmSoundOverRestart", Restart, Sound, File::Usable, nullptr, Sound, false},
    {"ArmSoundNotChosenBesideProgram", Program, Sound, File::Empty, "string03", Program, false},
    {"ArmSoundNotChosenOverRestart", Restart, Sound, File::Empty, "string03", None, false},
    {"ArmSoundMissingBesideProgram", Program, Sound, File::Missing, "string04", Program, false},
    {"ArmSoundMissingOverShutdown", Shutdown, Sound, File::Missing, "string04", None, false},
    {"ArmSoundFolderOverRestart", Restart, Sound, File::Folder, "string04", None, false},
    {"DisarmRingingSound", Sound, Sound, File::Usable, nullptr, None, false},
    {"DisarmRingingSoundBesideProgram", Sound | Program, Sound, File::Usable, nullptr, Program,
     false},
    {"ArmProgramWhileRinging", Sound, Program, File::Usable, nullptr, Sound | Program, true},
    {"ArmProgramOverShutdown", Shutdown, Program, File::Usable, nullptr, Program, false},
    {"ArmProgramNotChosenWhileRinging", Sound, Program, File::Empty, "string01", Sound, true},
    {"ArmProgramNotChosenOverRestart", Restart, Program, File::Empty, "string01", None, false},
    {"ArmProgramMissingWhileRinging", Sound, Program, File::Missing, "string02", Sound, true},
    {"ArmProgramMissingOverShutdown", Shutdown, Program, File::Missing, "string02", None, false},
    {"ArmProgramFolderOverRestart", Restart, Program, File::Folder, "string02", None, false},
    {"DisarmProgramWhileRinging", Sound | Program, Program, File::Usable, nullptr, Sound, true},
    {"ArmShutdownWhileRinging", Sound | Program, Shutdown, File::Usable, nullptr, Shutdown, false},
    {"ArmShutdownOverRestart", Restart, Shutdown, File::Usable, nullptr, Shutdown, false},
    {"ArmRestartWhileRinging", Sound | Program, Restart, File::Usable, nullptr, Restart, false},
    {"ArmRestartOverShutdown", Shutdown, Restart, File::Usable, nullptr, Restart, false},
    {"DisarmShutdown", Shutdown, Shutdown, File::Usable, nullptr, None, false},
    {"DisarmRestart", Restart, Restart, File::Usable, nullptr, None, false},
};

class ArmingOutcome : public ArmingTest,
                      public ::testing::WithParamInterface<std::tuple<Case, Route>> {
 protected:
  static void SetFile(unsigned action, File file) {
    if (action != Sound && action != Program) return;
    std::string& path = action == Sound ? SoundFile : SoftwareFile;
    const std::string folder = action == Sound ? "C:\\Media" : "C:\\Tools";  // holds the usable one
    if (file == File::Empty) path = "";
    if (file == File::Missing) path = folder + "\\gone";
    if (file == File::Folder) path = folder;
  }
};

TEST_P(ArmingOutcome, MessageBoxesMarksAndSound) {
  const auto& [c, route] = GetParam();
  StartWithUsableFiles();
  for (unsigned action : kActions) {
    if (c.before & action) sim::Click(*BoxOf(action));
  }
  if (c.before & Sound) FireAlarm();
  ASSERT_EQ(Armed(), c.before);
  ASSERT_EQ(Ringing(), (c.before & Sound) != 0);
  ASSERT_TRUE(sim::Boxes().empty());
  SetFile(c.action, c.file);

  // While a failed arming is reported, the action shows armed, and the
  // shutdown and the restart are already disarmed.
  std::vector<unsigned> armedDuringBox, markedDuringBox;
  sim::OnBox([&](const sim::Box&) {
    armedDuringBox.push_back(Armed());
    markedDuringBox.push_back(Marked());
  });
  Switch(c.action, route);

  if (c.message) {
    EXPECT_EQ(BoxTexts(), Strings{std::string("EN-") + c.message});
    EXPECT_FALSE(sim::Boxes()[0].error);
    const unsigned shown = c.after | c.action;
    EXPECT_EQ(armedDuringBox, std::vector<unsigned>{shown});
    EXPECT_EQ(markedDuringBox, std::vector<unsigned>{shown});
  } else {
    EXPECT_EQ(BoxTexts(), Strings{});
  }
  EXPECT_EQ(Armed(), c.after);
  EXPECT_EQ(Marked(), c.after) << "each mark follows its box";
  EXPECT_EQ(Ringing(), c.ringsAfter);
  EXPECT_EQ(SoundPlaying, c.ringsAfter);
}

INSTANTIATE_TEST_SUITE_P(Arming, ArmingOutcome,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Route::Box, Route::Tray)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Route::Box ? "_OnBox" : "_FromTray");
                         });

// ---- nesting

TEST_F(ArmingTest, ATickDuringTheFailedArmingMessageFindsTheActionArmed) {
  const struct {
    unsigned action;
    std::string* file;
    const char* message;
  } cases[] = {{Sound, &SoundFile, "EN-string04"}, {Program, &SoftwareFile, "EN-string02"}};
  StartWithUsableFiles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const size_t shownBefore = sim::Boxes().size();
    *c.file = "C:\\Gone\\file.wav";
    sim::SetTime(23, 59, 59);
    int opened = 0;
    sim::OnBox([&](const sim::Box&) {
      if (++opened == 1) sim::Advance(2000);  // the alarm time passes while it is open
    });
    sim::Click(*BoxOf(c.action));

    // The second message comes from the tick, which found the box checked.
    Strings shown = BoxTexts();
    shown.erase(shown.begin(), shown.begin() + static_cast<long>(shownBefore));
    EXPECT_EQ(shown, (Strings{c.message, c.message}));
    EXPECT_EQ(Armed(), None);
    EXPECT_EQ(Marked(), None);
    EXPECT_TRUE(sim::Devices().empty());
    EXPECT_TRUE(sim::Launches().empty());
  }
}

// A new window after a language switch made while the sound rang: the flag is
// set, the new player is silent and closed.
class FlagLeftSetTest : public ArmingTest, public ::testing::WithParamInterface<Route> {};

TEST_P(FlagLeftSetTest, ArmingRunsTheStopSequenceOnceAndClearsIt) {
  StartWithUsableFiles();
  SoundPlaying = true;

  Switch(Sound, GetParam());
  EXPECT_FALSE(SoundPlaying);
  ASSERT_EQ(sim::Devices().size(), 1u);
  EXPECT_EQ(sim::Devices()[0].id, 1u) << "the first device of the run: one open only";
  EXPECT_EQ(sim::Devices()[0].file, kSound);
  EXPECT_FALSE(sim::Devices()[0].playing);
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 0);
  EXPECT_EQ(Armed(), Sound);
  EXPECT_EQ(Marked(), Sound);

  Switch(Sound, GetParam());  // disarming finds nothing left to stop
  ASSERT_EQ(sim::Devices().size(), 1u);
  EXPECT_EQ(sim::Devices()[0].id, 1u);
  EXPECT_EQ(Armed(), None);
  EXPECT_EQ(Marked(), None);
  EXPECT_TRUE(sim::Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Arming, FlagLeftSetTest, ::testing::Values(Route::Box, Route::Tray),
                         [](const auto& info) {
                           return std::string(info.param == Route::Box ? "OnBox" : "FromTray");
                         });

}  // namespace
