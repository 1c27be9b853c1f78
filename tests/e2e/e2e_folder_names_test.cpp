// The real program in a folder whose name the ANSI code page (1252 here)
// cannot spell, and a sound and a program chosen from such folders in the
// real file dialog: the program reaches them by their short names, which Wine
// makes of ASCII letters.
#include <windows.h>
// The common dialogs' control ids: cmb13 the file name.
#include <dlgs.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/unicode_folder.h"

namespace e2e {
namespace {

const char kProgramFolder[] = "Пользователь\\Destolo";

// Waits until the program has shown its window, with no message box open.
void WaitShownQuietly(const ProgramInUnicodeFolder& app) {
  ASSERT_TRUE(WaitFor(
      [&] { return IsWindowVisible(app.MainWindow()) || !MessageBoxes(app.Pid()).empty(); }, 15000))
      << "the main window never showed";
  ASSERT_TRUE(MessageBoxes(app.Pid()).empty())
      << "unexpected box: " << MessageBoxText(MessageBoxes(app.Pid())[0]);
}

TEST(FolderNames, ProgramStartsInItsFolderInEnglishWithItsStoredOptions) {
  ProgramInUnicodeFolder app(ExeUnderTest(), kProgramFolder,
                             QuietStart("C:\\nowhere\\alarm.wav", "C:\\nowhere\\prog.exe"));
  ASSERT_FALSE(CodePageSpells(app.Folder()));
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));  // no warnings: both paths were read
  const std::pair<const char*, const char*> captions[] = {
      {"btnSuono", "ButtonSound"}, {"btnProg", "ButtonSoftware"}, {"cbRiavvia", "CheckBoxRestart"}};
  for (auto& [control, key] : captions) {
    EXPECT_EQ(TextOf(FindControl(app.MainWindow(), control)), ShippedText("English", "Form1", key));
  }
}

// ---- a sound and a program chosen from such folders

// Before the start-up alarm time 0:0, with room for two dialogs and the
// slower start of the 32-bit exe.
const char kBeforeMidnight[] = "2026-12-17 23:59:35";

bool BeforeMidnight(const ProgramInUnicodeFolder& app) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULONGLONG t = ((static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime) +
                app.ClockOffsetMs() * 10000;
  FILETIME shifted = {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
  SYSTEMTIME utc, local;
  FileTimeToSystemTime(&shifted, &utc);
  SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
  return local.wHour == 23;
}

// Chooses path in the file dialog that button opens: its name typed into the
// file name box, then Open.
void Choose(const ProgramInUnicodeFolder& app, const char* button, const std::wstring& path) {
  Click(FindControl(app.MainWindow(), button));
  HWND dialog = WaitForMessageBox(app.Pid(), 10000);
  ASSERT_NE(dialog, nullptr) << "no dialog";
  HWND name = nullptr;
  WaitFor(
      [&] {
        name = FindWindowExA(FindWindowExA(GetDlgItem(dialog, cmb13), nullptr, "ComboBox", nullptr),
                             nullptr, "Edit", nullptr);
        return name && IsWindowVisible(name);
      },
      10000);
  ASSERT_NE(name, nullptr) << "no file name box";
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  ASSERT_TRUE(PressButton(dialog, IDOK, 10000)) << "the dialog stayed open";
}

void Arm(const ProgramInUnicodeFolder& app, const char* box) {
  HWND hwnd = FindControl(app.MainWindow(), box);
  Click(hwnd);
  ASSERT_TRUE(WaitFor([&] { return IsChecked(hwnd); }, 5000)) << box << " did not arm";
  ASSERT_TRUE(MessageBoxes(app.Pid()).empty())
      << "arming " << box << " said: " << MessageBoxText(MessageBoxes(app.Pid())[0]);
}

// Where a player reads the file: the read position in the Linux process of a
// program named Destolo.exe that holds it open (only this test's program
// knows the file); -1 while none does. Wine gives a file's inode as its
// file index.
class PlayerWatch {
 public:
  explicit PlayerWatch(const std::wstring& file) {
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    inode_ = (static_cast<long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  long long Position() const {
    for (const std::string& pid : FolderEntries("Z:\\proc")) {
      const std::string proc = "Z:\\proc\\" + pid;
      if (Lower(ReadWholeFile(proc + "\\cmdline")).find("destolo.exe") == std::string::npos)
        continue;
      for (const std::string& fd : FolderEntries(proc + "\\fdinfo")) {
        const std::string info = ReadWholeFile(proc + "\\fdinfo\\" + fd);
        if (ProcField(info, "ino") == inode_) return ProcField(info, "pos");
      }
    }
    return -1;
  }

 private:
  long long inode_;
};

// Each line the helper writes: "hh:mm:ss.mmm|<its working folder>".
bool LaunchedAtMidnight(const std::string& launched) {
  int hour = -1, minute = -1, second = -1;
  return std::sscanf(launched.c_str(), "%d:%d:%d", &hour, &minute, &second) == 3 && hour == 0 &&
         minute == 0 && second < 10;
}

TEST(FolderNames, SoundAndProgramChosenFromSuchFoldersAreStoredPlayedAndStarted) {
  UnicodeFolder sounds("own", "Звуки"), programs("own", "Программы");
  const std::wstring sound = sounds.Path("будильник.wav"), helper = programs.Path("будильник.exe");
  WriteWholeFile(sound, ToneWav(1.0));
  ASSERT_TRUE(CopyFileW(Utf16(DosPath(ALARM_HELPER_EXE)).c_str(), helper.c_str(), FALSE));
  const std::string shortSound = ShortPath(sound), shortHelper = ShortPath(helper);
  ASSERT_FALSE(CodePageSpells(sound) || CodePageSpells(helper));
  ASSERT_TRUE(CodePageSpells(Utf16(shortSound)) && CodePageSpells(Utf16(shortHelper)));

  const std::string before = "C:\\nowhere\\before";
  ProgramInUnicodeFolder app(ExeUnderTest(), kProgramFolder, QuietStart(before, before),
                             kBeforeMidnight);
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  ASSERT_NO_FATAL_FAILURE(Choose(app, "btnSuono", sound));
  ASSERT_NO_FATAL_FAILURE(Choose(app, "btnProg", helper));
  const std::string stored = OptionsFile(shortSound, shortHelper);
  EXPECT_TRUE(WaitFor([&] { return app.ReadFile("opzioni.ini") == stored; }, 5000))
      << app.ReadFile("opzioni.ini");
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());

  PlayerWatch player(sound);
  ASSERT_NO_FATAL_FAILURE(Arm(app, "cbAllarme"));  // arming finds both files
  ASSERT_NO_FATAL_FAILURE(Arm(app, "cbProg"));
  ASSERT_TRUE(BeforeMidnight(app)) << "the start took too long for this clock";
  EXPECT_EQ(player.Position(), -1) << "the sound was opened at arming";

  const std::string launched = ShortPath(programs.Path()) + "\\launched.txt";
  ASSERT_TRUE(WaitFor([&] { return !ReadWholeFile(launched).empty(); }, 40000))
      << "the program was not started";
  EXPECT_TRUE(LaunchedAtMidnight(ReadWholeFile(launched))) << ReadWholeFile(launched);
  EXPECT_TRUE(WaitFor([&] { return player.Position() >= 0; }, 5000)) << "no sound";
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
}

// ---- a double-byte code page

// Japanese Windows, in the program's process only: Wine's ANSI code page
// follows the locale, here 932, in which 表 is 0x95 0x5C, its last byte that
// of '\\'.
const std::vector<std::string> kJapanese = {"LANG=ja_JP.UTF-8", "LC_ALL=ja_JP.UTF-8"};

std::string InCodePage932(const std::wstring& text) {
  char bytes[MAX_PATH * 4];
  const int size = WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), bytes,
                                       sizeof bytes, nullptr, nullptr);
  return std::string(bytes, size);
}

TEST(FolderNames, ProgramInAJapaneseFolderStartsInItsLanguageAndSavesBesideItself) {
  Files files = ShippedLanguageFile("English");
  files.push_back(ShippedLanguageFile("Italiano")[0]);
  const std::string nowhere = "C:\\nowhere\\alarm.wav";
  auto options = [&](const std::string& sound) {
    return "[Destolo]\r\nLanguage=Italiano\r\nSound file=" + sound +
           "\r\nSoftware file=" + nowhere + "\r\n";
  };
  files.emplace_back("opzioni.ini", options(nowhere));
  ProgramInUnicodeFolder app(ExeUnderTest(), "時刻表", files, "", kJapanese);
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));  // no warnings: both paths were read
  const std::pair<const char*, const char*> captions[] = {
      {"btnSuono", "ButtonSound"}, {"btnProg", "ButtonSoftware"}, {"lbOrario", "LabelTime"}};
  for (auto& [control, key] : captions) {
    EXPECT_EQ(TextOf(FindControl(app.MainWindow(), control)),
              ShippedText("Italiano", "Form1", key));
  }

  // A sound of the same folder, whose name ends in 0x5C too: the program
  // spells it in 932 and saves it beside itself.
  const std::wstring sound = app.Folder() + L"\\" + Utf16("ソ.wav");
  WriteWholeFile(sound, ToneWav(1.0));
  ASSERT_NO_FATAL_FAILURE(Choose(app, "btnSuono", sound));
  const std::string stored = options(InCodePage932(sound));
  EXPECT_TRUE(WaitFor([&] { return app.ReadFile("opzioni.ini") == stored; }, 5000))
      << app.ReadFile("opzioni.ini")
      << "\n(a short name there: the program did not run in code page 932; is the ja_JP.UTF-8 "
         "locale made? see scripts/install-deps.sh)";
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
}

// Copies in sibling folders with Japanese names, in code page 932. The
// program's path comes in Unicode; cut as 932 text, the separator after 時計
// was taken for the trail byte of a letter, both copies were taken for the
// one of "ツール", and the second showed the first's window and ended.
TEST(FolderNames, CopiesInJapaneseSiblingFoldersRunSideBySideAndASecondStartLeavesOne) {
  const Files files = QuietStart("C:\\nowhere\\alarm.wav", "C:\\nowhere\\prog.exe");
  UnicodeFolder tools("names", "ツール");
  ProgramInUnicodeFolder clock(ExeUnderTest(), "時計", files, "", kJapanese, &tools);
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(clock));
  PostMessageA(clock.MainWindow(), WM_CLOSE, 0, 0);  // into the tray
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(clock.MainWindow()); }, 5000));

  ProgramInUnicodeFolder alarmClock(ExeUnderTest(), "目覚まし時計", files, "", kJapanese, &tools);
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(alarmClock));
  EXPECT_NE(alarmClock.Pid(), clock.Pid());
  EXPECT_TRUE(clock.Running());
  EXPECT_FALSE(IsWindowVisible(clock.MainWindow())) << "the copy showed the first program";

  // The same folder's exe again: it shows the hidden program and ends.
  clock.StartAgain();
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(clock.MainWindow()); }, 20000))
      << "the running program was not shown";
  EXPECT_TRUE(WaitFor([&] { return clock.Processes() == 1; }, 20000))
      << clock.Processes() << " programs run in the folder";
  EXPECT_TRUE(clock.Running());
  EXPECT_TRUE(alarmClock.Running());
  EXPECT_EQ(alarmClock.Processes(), 1);
}

}  // namespace
}  // namespace e2e
