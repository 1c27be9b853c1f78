// One program per folder: a second start of the exe from the same folder,
// by whatever path, shows the running program's window and ends, leaving
// that program as it was; a copy in another folder runs on its own.
//
// Windows keeps the foreground from a program that has not got it: only the
// process that has it, such as one the user has just started, may let another
// take it ("SetForegroundWindow", "AllowSetForegroundWindow",
// learn.microsoft.com). Wine does not hold it back, so only the sim shows
// that the running program is let into the foreground.
#include "platform/instance.h"

#include <functional>
#include <string>

#include "app/program_folder.h"
#include "app/start_up.h"
#include "platform/inifiles.h"
#include "platform/sysutils.h"
#include "tests/support/language_file.h"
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
bool SecondStart(const Utf8& path, bool elevated = false) {
  bool runs = false;
  sim::RunAnotherProcess(
      Utf8(path), [&] { runs = ProgramFolderClaimed(); }, elevated);
  return runs;
}

// In the stored language, read before the window is made; an error box ends
// it with a full stop.
const char kNotAnswering[] = "EN-string10.";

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
  const std::string options = sim::ReadFile(Utf8(kOptions));
  const sim::Holdings held = sim::Held();
  const int adds = sim::TrayAdds();
  const int inFront = sim::NodeOf(*Form1)->broughtToFront;

  EXPECT_FALSE(SecondStart(Utf8(c.exe))) << "a second program runs";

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
  EXPECT_EQ(sim::ReadFile(Utf8(kOptions)), options);
  EXPECT_TRUE(Form1->cbProg->Checked());
  EXPECT_TRUE(Form1->cbAllarme->Checked());

  sim::SetTime(23, 59, 59);
  sim::Advance(1010);
  EXPECT_EQ(sim::Launches().size(), 1u) << "the alarm fires once, in the running program";
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 1);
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

// "Support for file IDs is file system-specific" ("FILE_ID_INFO",
// learn.microsoft.com): some network shares give every folder the id zero,
// and copies in two folders there took one for the other. There the folder's
// path tells them apart.
TEST_F(OnePerFolderTest, CopiesInTwoFoldersOfADriveWithoutFileIdsBothRun) {
  sim::GiveNoFileIds('Z');
  for (const char* folder : {"Z:\\Alarm\\", "Z:\\Tools\\Alarm\\"}) {
    sim::WriteFile(Utf8(folder) + "Lang\\English.ini", LanguageFileOfKeys("EN-"));
  }
  sim::SetProgramPath("Z:\\Alarm\\Destolo.exe");
  Start();
  ASSERT_NE(Form1, nullptr);
  Form1->NativeCloseRequest();

  EXPECT_TRUE(SecondStart("Z:\\Tools\\Alarm\\Destolo.exe"));
  EXPECT_FALSE(sim::IsVisible(*Form1)) << "the running program was asked to show itself";
  EXPECT_FALSE(SecondStart("Z:\\Alarm\\Destolo.exe")) << "a second program in the first folder";
  EXPECT_TRUE(sim::IsVisible(*Form1));
}

// The second start may come while the running program is between its own
// start and its tray icon's window, or while it ends; one that holds its
// folder and never makes a window (hung) still keeps a second one out.
struct MomentCase {
  const char* name;
  std::function<void()> first;  // what the program of the folder does meanwhile
  bool secondRuns;
  bool box;  // the second start says that the running program does not answer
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
  EXPECT_EQ(BoxTexts(),
            c.box ? std::vector<std::string>{kNotAnswering} : std::vector<std::string>{});
}

const MomentCase kMomentCases[] = {
    {"StillStarting",
     [] {
       // It makes its window while the second one waits.
       ASSERT_TRUE(StartUp(MessageLoop::Skip,
                           [](const auto& makeWindow) { Application->Defer(makeWindow); }));
     },
     false, false},
    {"Ending",
     [] {
       ASSERT_TRUE(StartUp(MessageLoop::Skip));
       Form1->Esci1->Click();
       ASSERT_TRUE(sim::QuitRequested());
       Application->ReleaseForms();  // its loop has ended, its process not yet
       Form1 = nullptr;
       Application->Defer(sim::EndProgramProcess);
     },
     true, false},
    {"Hung",
     [] {
       // It never gets as far as its window.
       ASSERT_TRUE(StartUp(MessageLoop::Skip, [](const auto&) {}));
     },
     false, true},
};

INSTANTIATE_TEST_SUITE_P(OnePerFolder, MomentTest, ::testing::ValuesIn(kMomentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Windows names a folder by many paths; the one program of a folder is the
// one of the folder itself, its volume and its index there
// ("GetFileInformationByHandle", learn.microsoft.com). A path of nearly 260
// letters made a mutex name too long for Windows ("CreateMutexA").
struct PathCase {
  const char* name;
  const char* first;   // the running program was started from there
  const char* second;  // the same exe started again
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class AnotherPathTest : public OnePerFolderTest, public ::testing::WithParamInterface<PathCase> {
 protected:
  void SetUp() override {
    OnePerFolderTest::SetUp();
    sim::MakeDir(Utf8(kLongNamed));
    sim::Alias("S:", Utf8(kLongNamed));  // subst S: "C:\Program Files (x86)\..."
    sim::Alias("\\\\SERVER\\apps", "C:\\Program Files (x86)");  // a share of the computer's own
    sim::Alias("N:", "\\\\SERVER\\apps");                       // a network drive mapped to it
    sim::MakeJunction("C:\\Alarm", Utf8(kLongNamed));
    sim::GiveNoFileIds('Z');  // a network share's file system
  }
  static constexpr const char* kLongNamed = "C:\\Program Files (x86)\\Destolo Alarm";
};

TEST_P(AnotherPathTest, LeavesOneProgram) {
  const PathCase& c = GetParam();
  const Utf8 folder = ExtractUnicodeFilePath(Utf8(c.first));
  sim::WriteFile(folder + "Lang\\English.ini", LanguageFileOfKeys("EN-"));
  sim::WriteFile(folder + "opzioni.ini",
                 "[Destolo]\r\nSound file=" + kSound + "\r\nSoftware file=" + kProgram + "\r\n");
  sim::SetProgramPath(Utf8(c.first));
  Start();
  ASSERT_NE(Form1, nullptr);
  Form1->NativeCloseRequest();

  EXPECT_FALSE(SecondStart(Utf8(c.second))) << "a second program runs";
  EXPECT_TRUE(sim::IsVisible(*Form1));
  EXPECT_TRUE(sim::Boxes().empty());
}

// A folder path of 246 letters.
const std::string kLongFolder =
    "C:\\" + std::string(121, 'a') + "\\" + std::string(121, 'b') + "\\Destolo.exe";

const PathCase kPathCases[] = {
    {"ShortName", "C:\\Program Files (x86)\\Destolo Alarm\\Destolo.exe",
     "C:\\PROGRA~1\\DESTOL~1\\Destolo.exe"},
    {"StartedByShortNameThenLongName", "C:\\PROGRA~1\\DESTOL~1\\Destolo.exe",
     "C:\\Program Files (x86)\\Destolo Alarm\\Destolo.exe"},
    {"OtherLetterCase", "C:\\Program Files (x86)\\Destolo Alarm\\Destolo.exe",
     "c:\\PROGRAM files (X86)\\destolo alarm\\DESTOLO.EXE"},
    {"SubstituteDrive", "C:\\Program Files (x86)\\Destolo Alarm\\Destolo.exe", "S:\\Destolo.exe"},
    {"NetworkPath", "C:\\Program Files (x86)\\Destolo Alarm\\Destolo.exe",
     "\\\\SERVER\\apps\\Destolo Alarm\\Destolo.exe"},
    {"MappedDriveThenLocalPath", "N:\\Destolo Alarm\\Destolo.exe",
     "C:\\Program Files (x86)\\Destolo Alarm\\Destolo.exe"},
    {"Junction", "C:\\Program Files (x86)\\Destolo Alarm\\Destolo.exe", "C:\\Alarm\\Destolo.exe"},
    {"LongFolderPath", kLongFolder.c_str(), kLongFolder.c_str()},
    // Where the file system gives no file ids, the folder's path names it.
    {"NoFileIdsSamePath", "Z:\\Destolo Alarm\\Destolo.exe", "Z:\\Destolo Alarm\\Destolo.exe"},
    {"NoFileIdsOtherLetterCase", "Z:\\Destolo Alarm\\Destolo.exe",
     "z:\\DESTOLO ALARM\\destolo.exe"},
    {"NoFileIdsShortName", "Z:\\Destolo Alarm\\Destolo.exe", "Z:\\DESTOL~1\\Destolo.exe"},
};

INSTANTIATE_TEST_SUITE_P(OnePerFolder, AnotherPathTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The program's path comes in Unicode (UTF-8). Cut as code-page text, the
// bytes of letters outside ASCII were taken for lead bytes, which in 932 are
// 0x81 to 0x9F and 0xE0 to 0xFC, in 936, 949 and 950 every byte from 0x81 to
// 0xFE (Microsoft's "Code Page 932", "936", "949" and "950"): a separator was
// swallowed, sibling folders were taken for their parent, and the copy in the
// second showed the first's window and ended, while a start through a
// junction ran a second program. 1252, with no lead bytes, is the control.
struct CodePageCase {
  const char* name;
  int codePage;
  const char* parent;  // with its separator
  const char* first;
  const char* sibling;
  const char* junction;  // beside them, leading to first
};

void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.name; }

class FolderNamesInCodePageTest : public OnePerFolderTest,
                                  public ::testing::WithParamInterface<CodePageCase> {};

TEST_P(FolderNamesInCodePageTest, SiblingsRunSideBySideAndAJunctionLeavesOne) {
  const CodePageCase& c = GetParam();
  sim::SetCodePage(c.codePage);
  const Utf8 parent(c.parent);
  const Utf8 first = parent + Utf8(c.first) + "\\";
  sim::WriteFile(first + "Lang\\English.ini", LanguageFileOfKeys("EN-"));
  sim::WriteFile(first + "opzioni.ini",
                 "[Destolo]\r\nSound file=" + kSound + "\r\nSoftware file=" + kProgram + "\r\n");
  sim::MakeDir(parent + Utf8(c.sibling));
  sim::MakeJunction(parent + Utf8(c.junction), first);
  sim::SetProgramPath(first + "Destolo.exe");
  Start();
  ASSERT_NE(Form1, nullptr);
  ASSERT_TRUE(sim::Boxes().empty());
  Form1->NativeCloseRequest();

  EXPECT_TRUE(SecondStart(parent + Utf8(c.sibling) + "\\Destolo.exe"))
      << "the copy in the sibling folder took the first's for its own";
  EXPECT_FALSE(sim::IsVisible(*Form1));
  EXPECT_FALSE(SecondStart(parent + Utf8(c.junction) + "\\Destolo.exe"))
      << "a second program runs through the junction";
  EXPECT_TRUE(sim::IsVisible(*Form1));
  EXPECT_FALSE(SecondStart(first + "Destolo.exe")) << "a second program runs";
  EXPECT_TRUE(sim::Boxes().empty());
}

// Clock folders in a tools folder, the junction a shortcut to the first.
#define JAPANESE "C:\\ツール\\", "時計", "目覚まし時計", "近道"
#define SIMPLIFIED_CHINESE "C:\\工具\\", "钟", "计时器", "捷径"
#define KOREAN "C:\\도구\\", "자명종", "벽시계", "지름길"
#define TRADITIONAL_CHINESE "C:\\工具\\", "鐘", "計時器", "捷徑"
const CodePageCase kCodePageCases[] = {
    {"JapaneseIn932", 932, JAPANESE},
    {"JapaneseIn1252", 1252, JAPANESE},
    {"SimplifiedChineseIn936", 936, SIMPLIFIED_CHINESE},
    {"SimplifiedChineseIn1252", 1252, SIMPLIFIED_CHINESE},
    {"KoreanIn949", 949, KOREAN},
    {"KoreanIn1252", 1252, KOREAN},
    {"TraditionalChineseIn950", 950, TRADITIONAL_CHINESE},
    {"TraditionalChineseIn1252", 1252, TRADITIONAL_CHINESE},
};
#undef JAPANESE
#undef SIMPLIFIED_CHINESE
#undef KOREAN
#undef TRADITIONAL_CHINESE

INSTANTIATE_TEST_SUITE_P(OnePerFolder, FolderNamesInCodePageTest,
                         ::testing::ValuesIn(kCodePageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A program started as administrator is of high integrity, the user's other
// programs and the shell are not. Its folder's mutex then has a security that
// lets them no access ("CreateMutexA" fails: access denied), which means that
// it is held; and its window receives their registered messages only once it
// lets them through ("ChangeWindowMessageFilterEx", learn.microsoft.com).
TEST_F(OnePerFolderTest, StartsAsAdministratorOrNotLeaveOneProgram) {
  const struct {
    bool firstElevated, secondElevated;
  } cases[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("first ") + (c.firstElevated ? "elevated" : "not") + ", second " +
                 (c.secondElevated ? "elevated" : "not"));
    Application->ReleaseForms();
    SetUp();
    sim::SetElevated(c.firstElevated);
    Start();
    Form1->NativeCloseRequest();

    EXPECT_FALSE(SecondStart(kSameExe, c.secondElevated)) << "a second program runs";
    EXPECT_TRUE(sim::IsVisible(*Form1)) << "the running program was not shown";
    EXPECT_TRUE(sim::Boxes().empty());
  }
}

// The running program's window is found, but what is posted to it fails
// ("PostMessage": a full queue, or a message that UIPI blocks): the second
// start must not end as if it had been shown.
TEST_F(OnePerFolderTest, SecondStartThatCannotReachTheRunningProgramSaysSo) {
  Start();
  Form1->NativeCloseRequest();
  sim::FillMessageQueue();

  EXPECT_FALSE(SecondStart(kSameExe)) << "a second program runs";
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{kNotAnswering});
  EXPECT_TRUE(sim::Boxes()[0].error);
  EXPECT_EQ(sim::Boxes()[0].title, "Destolo 2.1");
  EXPECT_FALSE(sim::IsVisible(*Form1));
}

// That box comes before the window and its language, yet in the language
// the user chose; in English from a language file without the message.
TEST_F(OnePerFolderTest, TheNotAnsweringBoxSpeaksTheStoredLanguage) {
  const struct {
    const char* language;
    const char* box;
  } cases[] = {{"Italiano", "IT-string10."},
               {"Old", "Destolo is already running from this folder, but it does not answer."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    Application->ReleaseForms();
    SetUp();
    InstallLanguage("Italiano.ini", "IT-");
    sim::WriteFile(Utf8(std::string(kFolder) + "Lang\\Old.ini"), "[Form1]\r\nLabelTime=Uhr\r\n");
    TIniFile(kOptions).WriteString("Destolo", "Language", c.language);
    Start();
    Form1->NativeCloseRequest();
    sim::FillMessageQueue();
    EXPECT_FALSE(SecondStart(kSameExe));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
  }
}

}  // namespace
