// One program per folder: a second start of the exe from the same folder
// shows the running program's window and ends, leaving that program as it
// was; a copy in another folder runs on its own.
//
// Windows keeps the foreground from a program that has not got it: only the
// process that has it, such as one the user has just started, may let another
// take it ("SetForegroundWindow", "AllowSetForegroundWindow",
// learn.microsoft.com). Wine does not hold it back, so only the sim shows
// that the running program is let into the foreground.
#include "platform/instance.h"

#include <functional>
#include <string>

#include "tests/unit/program_fixture.h"

namespace {

const char kSameExe[] = "C:\\Destolo\\Destolo.exe";

class OnePerFolderTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLanguage("English.ini", "EN-");
    StoreUsablePaths();
  }
};

// The user starts the exe at path; true when that process went on to run as
// a program of its own.
bool SecondStart(const std::string& path) {
  bool runs = false;
  sim::RunAnotherProcess(path, [&] { runs = ClaimProgramFolder(); });
  return runs;
}

struct SameFolderCase {
  const char* name;
  std::function<void()> putAway;  // where the running program is when the second start comes
  const char* exe;
};

void PrintTo(const SameFolderCase& c, std::ostream* os) { *os << c.name; }

class SameFolderTest : public OnePerFolderTest,
                       public ::testing::WithParamInterface<SameFolderCase> {};

TEST_P(SameFolderTest, ShowsTheRunningProgramInFrontAndEnds) {
  const SameFolderCase& c = GetParam();
  Start();
  sim::Click(*Form1->cbProg);
  sim::Click(*Form1->cbAllarme);
  c.putAway();
  const std::string options = sim::ReadFile(kOptions);
  const sim::Holdings held = sim::Held();
  const int adds = sim::TrayAdds();
  const int inFront = sim::NodeOf(*Form1)->broughtToFront;

  EXPECT_FALSE(SecondStart(c.exe)) << "a second program runs";

  EXPECT_TRUE(sim::IsVisible(*Form1));
  EXPECT_FALSE(Form1->Minimized());
  EXPECT_FALSE(Application->Minimized());
  EXPECT_GT(sim::NodeOf(*Form1)->broughtToFront, inFront);
  EXPECT_EQ(sim::ActiveForm(), Form1) << "not let into the foreground";
  EXPECT_EQ(sim::Focused(), Form1->cbAllarme) << "the focus back where it was";
  // Nothing else of the running program changed, and the second start added
  // nothing: no box, no window, timer or icon, no file written.
  EXPECT_TRUE(sim::Boxes().empty());
  EXPECT_TRUE(sim::Held() == held);
  EXPECT_EQ(sim::TrayAdds(), adds);
  EXPECT_EQ(sim::ReadFile(kOptions), options);
  EXPECT_TRUE(Form1->cbProg->Checked());
  EXPECT_TRUE(Form1->cbAllarme->Checked());

  sim::SetTime(23, 59, 59);
  sim::Advance(1010);
  EXPECT_EQ(sim::Launches().size(), 1u) << "the alarm fires once, in the running program";
  EXPECT_EQ(sim::PlaysStarted(kSound), 1);
}

const SameFolderCase kSameFolderCases[] = {
    {"InTheTray", [] { Form1->NativeCloseRequest(); }, kSameExe},
    {"Minimised", [] { Form1->NativeMinimizeRequest(); }, kSameExe},
    {"BehindAnotherProgram", [] { sim::SwitchToAnotherProgram(); }, kSameExe},
    {"FolderNamedInOtherLetterCase", [] { Form1->NativeCloseRequest(); },
     "c:\\DESTOLO\\destolo.EXE"},
};

INSTANTIATE_TEST_SUITE_P(OnePerFolder, SameFolderTest, ::testing::ValuesIn(kSameFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnePerFolderTest, CopyInAnotherFolderRunsOnItsOwn) {
  Start();
  Form1->NativeCloseRequest();

  EXPECT_TRUE(SecondStart("C:\\Other\\Destolo.exe"));
  EXPECT_TRUE(SecondStart("C:\\Destolo\\Copy\\Destolo.exe"));
  EXPECT_FALSE(sim::IsVisible(*Form1)) << "the running program was asked to show itself";
  EXPECT_EQ(sim::NodeOf(*Form1)->broughtToFront, 0);

  EXPECT_FALSE(SecondStart(kSameExe)) << "the copies took the folder of the running program";
}

// The second start may come while the running program is between its own
// start and its tray icon's window, or while it ends; one that holds its
// folder and never makes a window (hung) still keeps a second one out.
struct MomentCase {
  const char* name;
  std::function<void()> first;  // what the program of the folder does meanwhile
  bool secondRuns;
};

void PrintTo(const MomentCase& c, std::ostream* os) { *os << c.name; }

class MomentTest : public OnePerFolderTest, public ::testing::WithParamInterface<MomentCase> {};

TEST_P(MomentTest, SecondStartWaitsForTheRunningProgram) {
  const MomentCase& c = GetParam();
  c.first();

  EXPECT_EQ(SecondStart(kSameExe), c.secondRuns);
  if (!c.secondRuns && Form1) {
    EXPECT_TRUE(sim::IsVisible(*Form1));
    EXPECT_EQ(sim::ActiveForm(), Form1);
  }
}

const MomentCase kMomentCases[] = {
    {"StillStarting",
     [] {
       Application->Initialize();
       ASSERT_TRUE(ClaimProgramFolder());
       // It goes on with its start while the second one waits.
       Application->Defer([] {
         Application->Title = "Destolo 2.1";
         Application->CreateForm(Form1);
         Application->ShowMainForm();
       });
     },
     false},
    {"Ending",
     [] {
       Application->Initialize();
       ASSERT_TRUE(ClaimProgramFolder());
       Application->CreateForm(Form1);
       Application->ShowMainForm();
       Form1->Esci1->Click();
       ASSERT_TRUE(sim::QuitRequested());
       Application->ReleaseForms();  // its loop has ended, its process not yet
       Form1 = nullptr;
       Application->Defer(sim::EndProgramProcess);
     },
     true},
    {"Hung",
     [] {
       Application->Initialize();
       ASSERT_TRUE(ClaimProgramFolder());
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(OnePerFolder, MomentTest, ::testing::ValuesIn(kMomentCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
