// Choosing the sound and the program in the real file dialog of the real
// program, driven through the dialog's own controls, and what the options
// file on disk holds afterwards.
#include <windows.h>
// The common dialogs' control ids: cmb1 the file types, cmb2 "Look in",
// cmb13 the file name.
#include <dlgs.h>
#include <gtest/gtest.h>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/e2e_waits.h"

namespace e2e {
namespace {

// Clicks the button and waits for the file dialog it opens.
HWND OpenDialogWith(const AppUnderTest& app, const char* button) {
  Click(FindControl(app.MainWindow(), button));
  HWND dialog = WaitForMessageBox(app.Pid(), 5000);  // any top-level "#32770" of the program
  // The file list fills in after the dialog shows; the file name box comes with it.
  WaitFor([&] { return dialog && IsWindowVisible(GetDlgItem(dialog, cmb13)); }, 5000);
  return dialog;
}

// The entries of the dialog's list of file types. Its items are read in
// the dialog's own (wide) characters, then turned into ANSI.
std::vector<std::string> FileTypes(HWND dialog) {
  HWND types = GetDlgItem(dialog, cmb1);
  std::vector<std::string> entries;
  LRESULT count = SendMessageW(types, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR wide[256] = {};
    if (SendMessageW(types, CB_GETLBTEXTLEN, i, 0) >= 255) continue;
    SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide));
    char text[512] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    entries.push_back(text);
  }
  return entries;
}

// The name of the folder the dialog shows ("Look in").
std::string LookIn(HWND dialog) { return TextOf(GetDlgItem(dialog, cmb2)); }

std::string LastPart(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// Types a path into the dialog's file name box and presses Enter.
void ChooseByTyping(HWND dialog, const std::string& path) {
  HWND name = FindWindowExA(FindWindowExA(GetDlgItem(dialog, cmb13), nullptr, "ComboBox", nullptr),
                            nullptr, "Edit", nullptr);
  ASSERT_NE(name, nullptr) << "no file name box";
  Click(name);
  PressKey(VK_HOME);
  PressKey(VK_END, {VK_SHIFT});
  TypeText(path);
  ASSERT_TRUE(WaitFor([&] { return TextOf(name) == path; }, 5000))
      << "the box reads " << TextOf(name);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000)) << "the dialog stayed open";
}

std::string OptionValue(const AppUnderTest& app, const char* key) {
  char value[2048];
  DWORD n = GetPrivateProfileStringA("Destolo", key, "<none>", value, sizeof value,
                                     app.Path("opzioni.ini").c_str());
  return std::string(value, n);
}

struct PickerCase {
  const char* name;
  const char* button;
  const char* key;       // of the options file
  const char* otherKey;  // the other picker's key, left alone
  const char* chosen;    // the file chosen, in a folder of the test's own
  std::vector<std::string> fileTypes;
};

// Failures name the case, not its bytes.
void PrintTo(const PickerCase& c, std::ostream* os) { *os << c.name; }

const PickerCase kPickerCases[] = {
    {"Sound",
     "btnSuono",
     "Sound file",
     "Software file",
     "chosen.wav",
     {"Tutti file supportati", "File mp3 (*.mp3)", "File wav(*.wav)", "File midi (*.midi)",
      "File wma (*.wma)", "Tutti file"}},
    {"Program", "btnProg", "Software file", "Sound file", "chosen.exe", {"Programmi (*.exe) "}},
};

class Picker : public testing::TestWithParam<PickerCase> {};

TEST_P(Picker, FileChosenInTheDialogIsSavedInTheOptionsFile) {
  const PickerCase& c = GetParam();
  TempFolder own;
  const std::string chosen = own.Path(c.chosen);
  // A sound the player opens: one it refuses is told in a box (E2E/PlayerRefusal).
  WriteWholeFile(chosen, std::string(c.key) == "Sound file" ? ToneWav(0.5) : "chosen");
  const std::string before = "C:\\nowhere\\before";
  AppUnderTest app(ProgramOptions(QuietStart(before, before)));
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));

  HWND dialog = OpenDialogWith(app, c.button);
  ASSERT_NE(dialog, nullptr) << "no dialog";
  EXPECT_EQ(TextOf(dialog), "Scegli...");  // in every language
  EXPECT_EQ(FileTypes(dialog), c.fileTypes);
  EXPECT_EQ(MessageBoxes(app.Pid()).size(), 1u);
  EXPECT_EQ(OptionValue(app, c.key), before) << "saved before the dialog closed";

  ASSERT_NO_FATAL_FAILURE(ChooseByTyping(dialog, chosen));
  EXPECT_TRUE(WaitFor([&] { return OptionValue(app, c.key) == chosen; }, 5000))
      << OptionValue(app, c.key);
  EXPECT_NE(app.ReadFile("opzioni.ini").find(std::string(c.key) + "=" + chosen + "\r\n"),
            std::string::npos)
      << app.ReadFile("opzioni.ini");
  EXPECT_EQ(OptionValue(app, c.otherKey), before);
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
}

TEST_P(Picker, CancelOnTheFirstUseSavesAnEmptyValue) {
  const PickerCase& c = GetParam();
  AppUnderTest app(ProgramOptions(ShippedLanguageFile("English")));  // no options file
  for (int warning = 0; warning < 2; ++warning) {                    // no program, no sound
    HWND box = WaitForMessageBox(app.Pid(), 10000);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(PressOk(box));
  }
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));

  HWND dialog = OpenDialogWith(app, c.button);
  ASSERT_NE(dialog, nullptr) << "no dialog";
  EXPECT_FALSE(app.HasFile("opzioni.ini"));
  ASSERT_TRUE(PressButton(dialog, IDCANCEL));
  // The file appears before its text is in it: wait for the text.
  const std::string expected = "[Destolo]\r\n" + std::string(c.key) + "=\r\n";
  WaitFor([&] { return app.ReadFile("opzioni.ini") == expected; }, 5000);
  EXPECT_EQ(app.ReadFile("opzioni.ini"), expected);
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
}

INSTANTIATE_TEST_SUITE_P(E2E, Picker, testing::ValuesIn(kPickerCases),
                         [](const testing::TestParamInfo<PickerCase>& info) {
                           return info.param.name;
                         });

// The program picker starts in the program folder and leaves it the current
// folder; the sound picker starts in the current folder as it finds it.
TEST(Pickers, SoundPickerFollowsTheProgramPickerIntoTheProgramFolder) {
  AppUnderTest app(ProgramOptions(QuietStart("C:\\nowhere\\alarm.wav", "C:\\nowhere\\prog.exe")));
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  const std::string programFolder = LastPart(app.Folder());

  const std::pair<const char*, bool> uses[] = {
      {"btnSuono", false},  // started elsewhere: the program's working folder is not its own
      {"btnProg", true},
      {"btnSuono", true},
  };
  for (const auto& use : uses) {
    SCOPED_TRACE(use.first);
    HWND dialog = OpenDialogWith(app, use.first);
    ASSERT_NE(dialog, nullptr) << "no dialog";
    WaitFor([&] { return !LookIn(dialog).empty(); }, 5000);
    EXPECT_EQ(LookIn(dialog) == programFolder, use.second) << "looks in " << LookIn(dialog);
    ASSERT_TRUE(PressButton(dialog, IDCANCEL));
  }
}

}  // namespace
}  // namespace e2e
