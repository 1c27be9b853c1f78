// Folder names the ANSI code page cannot spell: the program in such a folder,
// and a sound or a program chosen from one. The program reaches them by
// their short names; where a volume keeps none, it says so and changes
// nothing.
#include <string>
#include <vector>

#include "platform/sysutils.h"
#include "tests/support/language_file.h"
#include "tests/unit/program_fixture.h"

namespace {

using Strings = std::vector<std::string>;

const char kProgramFolderRefused[] =
    "Destolo cannot run in this folder: its path has letters that this system's code page lacks, "
    "and Windows keeps no short name for it. Move Destolo to a folder whose path uses only letters "
    "this code page has.";
// In the window's language; an error box ends it with a full stop.
const char kFileRefused[] = "EN-string09.";

class FolderNameTest : public ProgramTest {
 protected:
  // The program in folder (Unicode, with its separator), started from
  // Explorer, which makes that folder the current one; with two languages and
  // an options file naming Deutsch and both files.
  static void InstallIn(const std::string& folder) {
    sim::SetProgramPath(Utf8(folder + "Destolo.exe"));
    sim::SetCurrentFolder(Utf8(ExcludeTrailingBackslash(folder)));
    sim::WriteFile(Utf8(folder + "Destolo.exe"), "MZ");
    sim::WriteFile(Utf8(folder + "Lang\\English.ini"), LanguageFileOfKeys("EN-"));
    sim::WriteFile(Utf8(folder + "Lang\\Deutsch.ini"), LanguageFileOfKeys("DE-"));
    sim::WriteFile(Utf8(folder + "opzioni.ini"),
                   "[Destolo]\r\nLanguage=Deutsch\r\nSound file=" + kSound +
                       "\r\nSoftware file=" + kProgram + "\r\n");
  }

  static void AnswerOk(const std::string& file) {
    sim::OnFileDialog([file](native::OpenFileArgs& args) {
      args.fileName = Utf8(file);
      return true;
    });
  }
  // The user picks the sound, then the program, in the real dialogs.
  static void ChooseBoth(const std::string& sound, const std::string& program) {
    AnswerOk(sound);
    sim::Click(*Form1->btnSuono);
    AnswerOk(program);
    sim::Click(*Form1->btnProg);
  }
  // Arms the sound and the program, neither refused, and lets the alarm
  // time 0:0 come.
  static void ArmBothAndFireAtMidnight() {
    const size_t warnings = sim::Boxes().size();  // the start's two
    sim::Click(*Form1->cbAllarme);
    sim::Click(*Form1->cbProg);
    EXPECT_EQ(sim::Boxes().size(), warnings) << "both files are found";
    sim::SetTime(23, 59, 59);
    sim::Advance(1010);
  }
};

// ---- the program folder

struct FolderCase {
  const char* name;
  const char* folder;         // Unicode
  const char* programFolder;  // as the program names it, in the ANSI code page
  int codePage = 1252;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class ProgramFolderTest : public FolderNameTest,
                          public ::testing::WithParamInterface<FolderCase> {};

TEST_P(ProgramFolderTest, StartReadsTheLanguageAndTheOptionsAndEverythingSaves) {
  const FolderCase& c = GetParam();
  sim::SetCodePage(c.codePage);
  sim::KeepNoShortNames('D');
  InstallIn(c.folder);
  Start();

  EXPECT_EQ(ProgramFolder(), c.programFolder);
  EXPECT_TRUE(sim::Boxes().empty()) << "no warnings: the options were read";
  EXPECT_EQ(SoundFile, kSound);
  EXPECT_EQ(SoftwareFile, kProgram);
  EXPECT_EQ(Form1->lbOrario->Caption(), "DE-LabelTime");
  ASSERT_EQ(Form1->Lingua1->Items().size(), 2u);
  EXPECT_TRUE(Form1->Lingua1->Items()[0]->Checked) << "Deutsch, stored, is marked";

  // The sound picker opens in the current folder, by a name it can hand on.
  const std::string bell = "C:\\Media\\bell.mp3";
  sim::WriteFile(Utf8(bell), "ID3");
  AnswerOk(bell);
  sim::Click(*Form1->btnSuono);
  EXPECT_EQ(sim::FileDialogs().back().initialDir,
            native::AnsiToUnicode(ExcludeTrailingBackslash(c.programFolder)));

  sim::OnMenu([](TMenuItem&) { return Form1->Lingua1->Items()[1]; });  // English
  ASSERT_TRUE(sim::RightClickTray());
  sim::RunPending();  // the new window
  EXPECT_EQ(Form1->lbOrario->Caption(), "EN-LabelTime");
  EXPECT_EQ(sim::ReadFile(Utf8(std::string(c.folder) + "opzioni.ini")),
            "[Destolo]\r\nLanguage=English\r\nSound file=" + bell +
                "\r\nSoftware file=" + kProgram + "\r\n");
  EXPECT_TRUE(sim::Boxes().empty());
}

const FolderCase kFolderCases[] = {
    {"Cyrillic", "C:\\Пользователь\\Destolo\\", "C:\\______~1\\Destolo\\"},
    {"PolishLetter", "C:\\Users\\Łukasz\\Destolo\\", "C:\\Users\\_UKASZ~1\\Destolo\\"},
    {"WesternLettersAsToday", "C:\\Users\\José\\Destolo\\", "C:\\Users\\Jos\xE9\\Destolo\\"},
    {"OnAVolumeWithoutShortNamesAsToday", "D:\\Users\\José\\", "D:\\Users\\Jos\xE9\\"},
    // Code page 932: the last byte of 表 (0x95 0x5C) is that of '\\'.
    {"JapaneseEndingInByte5C", "D:\\時刻表\\", "D:\\\x8E\x9E\x8D\x8F\x95\\\\", 932},
    {"JapaneseInAJapaneseFolder", "C:\\ソ\\時刻表\\", "C:\\\x83\\\\\x8E\x9E\x8D\x8F\x95\\\\", 932},
};

INSTANTIATE_TEST_SUITE_P(FolderNames, ProgramFolderTest, ::testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderNameTest, FolderWithNoNameInTheCodePageEndsTheStartWithOneBoxAndNothingWritten) {
  sim::KeepNoShortNames('D');
  const std::string folder = "D:\\Пользователь\\Destolo\\";
  InstallIn(folder);
  const std::string options = sim::ReadFile(Utf8(folder + "opzioni.ini"));

  Start();

  ASSERT_EQ(sim::Boxes().size(), 1u);
  EXPECT_EQ(sim::Boxes()[0].text, kProgramFolderRefused);
  EXPECT_EQ(sim::Boxes()[0].title, "Destolo 2.1");
  EXPECT_TRUE(sim::Boxes()[0].error);
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_FALSE(sim::TrayIconPresent());
  EXPECT_EQ(sim::Held(), (sim::Holdings{0, 0, 0}));
  EXPECT_EQ(sim::ReadFile(Utf8(folder + "opzioni.ini")), options);
  EXPECT_EQ(native::FindFiles("D:\\*.*"), (std::vector<Utf8>{"Пользователь"}))
      << "nothing beside it";
  EXPECT_FALSE(native::FileExists("C:\\Windows\\opzioni.ini"));
}

// ---- a file chosen from such a folder

TEST_F(FolderNameTest, ChosenFilesAreStoredByTheirShortNamesThenPlayAndLaunch) {
  InstallLanguage("English.ini", "EN-");
  const std::string sound = "C:\\Звуки\\будильник.wav", program = "C:\\Программы\\Будильник.exe";
  sim::WriteFile(Utf8(sound), "RIFF");
  sim::WriteFile(Utf8(program), "MZ");
  const std::string shortSound = "C:\\_____~1\\______~1.WAV";
  const std::string shortProgram = "C:\\______~1\\______~1.EXE";
  Start();

  ChooseBoth(sound, program);
  EXPECT_EQ(SoundFile, shortSound);
  EXPECT_EQ(SoftwareFile, shortProgram);
  EXPECT_EQ(sim::ReadFile(Utf8(kOptions)),
            "[Destolo]\r\nSound file=" + shortSound + "\r\nSoftware file=" + shortProgram + "\r\n");
  EXPECT_EQ(sim::FileDialogs().back().fileName, Utf8(shortSound))
      << "the dialog keeps the short name";

  ArmBothAndFireAtMidnight();

  EXPECT_EQ(sim::PlaysStarted(Utf8(sound)), 1);
  ASSERT_EQ(sim::Devices().size(), 1u);
  EXPECT_EQ(sim::Devices()[0].file, shortSound);
  ASSERT_EQ(sim::Launches().size(), 1u);
  EXPECT_EQ(sim::Launches()[0].file, shortProgram);
  EXPECT_EQ(sim::HostPath(Utf8(sim::Launches()[0].file)), sim::HostPath(Utf8(program)));
  EXPECT_EQ(sim::Launches()[0].directory, "C:\\______~1");
}

TEST_F(FolderNameTest, ChosenFilesInDoubleByteNamesAreStoredAsTheyAreThenPlayAndLaunch) {
  sim::SetCodePage(932);
  InstallLanguage("English.ini", "EN-");
  // Every name ends in a letter whose second byte is that of '\\'.
  const std::string sound = "C:\\時刻表\\ソ.wav", program = "C:\\時刻表\\能.exe";
  const std::string ansiSound = "C:\\\x8E\x9E\x8D\x8F\x95\\\\\x83\\.wav";
  const std::string ansiProgram = "C:\\\x8E\x9E\x8D\x8F\x95\\\\\x94\\.exe";
  sim::WriteFile(Utf8(sound), "RIFF");
  sim::WriteFile(Utf8(program), "MZ");
  Start();

  ChooseBoth(sound, program);
  EXPECT_EQ(SoundFile, ansiSound);
  EXPECT_EQ(SoftwareFile, ansiProgram);
  EXPECT_EQ(sim::ReadFile(Utf8(kOptions)),
            "[Destolo]\r\nSound file=" + ansiSound + "\r\nSoftware file=" + ansiProgram + "\r\n");

  ArmBothAndFireAtMidnight();

  EXPECT_EQ(sim::PlaysStarted(Utf8(sound)), 1);
  ASSERT_EQ(sim::Launches().size(), 1u);
  EXPECT_EQ(sim::HostPath(native::AnsiToUnicode(sim::Launches()[0].file)),
            sim::HostPath(Utf8(program)));
  EXPECT_EQ(sim::Launches()[0].directory, "C:\\\x8E\x9E\x8D\x8F\x95\\") << "the folder, whole";
}

struct ChoiceCase {
  const char* name;
  const char* chosen;  // Unicode, on D:, whose volume keeps no short names
  const char* stored;  // in the ANSI code page; null: refused
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ChoiceTest : public FolderNameTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, FileWithNoNameInTheCodePageIsRefusedAndTheStoredOneStays) {
  const ChoiceCase& c = GetParam();
  sim::KeepNoShortNames('D');
  sim::WriteFile(Utf8(c.chosen), "RIFF");
  InstallLanguage("English.ini", "EN-");
  StoreUsablePaths();
  const std::string options = sim::ReadFile(Utf8(kOptions));
  Start();

  for (auto button : {Form1->btnSuono, Form1->btnProg}) {
    sim::OnFileDialog([&](native::OpenFileArgs& args) {
      args.fileName = Utf8(c.chosen);
      args.filterIndex = 2;
      return true;
    });
    sim::Click(*button);
  }

  const std::string stored = c.stored ? c.stored : "";
  EXPECT_EQ(SoundFile, c.stored ? stored : kSound);
  EXPECT_EQ(SoftwareFile, c.stored ? stored : kProgram);
  if (c.stored) {
    EXPECT_TRUE(sim::Boxes().empty());
    EXPECT_EQ(sim::ReadFile(Utf8(kOptions)),
              "[Destolo]\r\nSound file=" + stored + "\r\nSoftware file=" + stored + "\r\n");
    return;
  }
  EXPECT_EQ(BoxTexts(), (Strings{kFileRefused, kFileRefused}));
  for (const sim::Box& box : sim::Boxes()) {
    EXPECT_EQ(box.title, "Destolo 2.1");
    EXPECT_TRUE(box.error);
  }
  EXPECT_EQ(sim::ReadFile(Utf8(kOptions)), options);
  // The dialog keeps the name and the file type of its last good choice: none.
  sim::OnFileDialog([](native::OpenFileArgs&) { return false; });
  sim::Click(*Form1->btnSuono);
  EXPECT_EQ(sim::FileDialogs().back().fileName, "");
  EXPECT_EQ(sim::FileDialogs().back().filterIndex, 1);
}

const ChoiceCase kChoiceCases[] = {
    {"Cyrillic", "D:\\Звуки\\ring.wav", nullptr},
    {"CyrillicFileName", "D:\\Media\\будильник.wav", nullptr},
    {"WesternLettersAsToday", "D:\\Música\\ring.wav", "D:\\M\xFAsica\\ring.wav"},
};

INSTANTIATE_TEST_SUITE_P(FolderNames, ChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
