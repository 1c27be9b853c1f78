// Typing the alarm time into the real program with real keystrokes: what the
// fields show once they are left, where the focus goes, and that the time
// typed is the time that fires.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

// Waits for the shown window with the focus in the hour field, brings it to
// the front and selects the hour's text, so the next key typed replaces it.
void ReadyToTypeTheHour(const AppUnderTest& app) {
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(app.MainWindow()); }, 10000))
      << "the window never showed";
  HWND hour = FindControl(app.MainWindow(), "edtOra");
  ASSERT_TRUE(MessageBoxes(app.Pid()).empty())
      << "unexpected box: " << MessageBoxText(MessageBoxes(app.Pid())[0]);
  ASSERT_TRUE(BringToFront(app.MainWindow()));
  ASSERT_TRUE(WaitFor([&] { return FocusOf(app.MainWindow()) == hour; }))
      << "focus on " << NameOf(FocusOf(app.MainWindow()));
  PressKey(VK_HOME);
  PressKey(VK_END, {VK_SHIFT});
}

struct TypingCase {
  const char* name;
  const char* keys;  // typed from the hour field on; "\t" is Tab, "\r" Enter
  const char* hour;  // what the fields then show
  const char* minute;
  const char* focus;  // the control that has the focus at the end
};

// Failures name the case, not its bytes.
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

// A second hour digit moves the focus to the minute field by itself.
const TypingCase kTypingCases[] = {
    {"HourLosesItsLeadingZero",
     "07"
     "30\r",
     "7", "30", "cbAllarme"},
    {"HourPast23Wraps",
     "99"
     "5\r",
     "3", "5", "cbAllarme"},
    {"MinuteLosesItsLeadingZero", "6\t05\r", "6", "5", "cbAllarme"},
    // A carry that makes the hour two digits long ("10", or "24" on its way
    // to "0") moves the focus back into the minute field while the minute is
    // left: Enter's target cbAllarme never gets it.
    {"CarryToTwoDigitHourKeepsTheFocusInTheMinute", "9\t75\r", "10", "15", "edtMinuti"},
    {"CarryPastMidnight",
     "23"
     "99\r",
     "0", "39", "edtMinuti"},
    {"OnlyDigitsAreTaken", "a-1 \t+b2x.\r", "1", "2", "cbAllarme"},
    {"EnterInTheHourSkipsTheMinute", "4\r", "4", "0", "cbAllarme"},
};

class Typing : public testing::TestWithParam<TypingCase> {};

TEST_P(Typing, TypedKeysGiveTheNormalisedTime) {
  const TypingCase& c = GetParam();
  AppUnderTest app(ProgramOptions(QuietStart("C:\\nowhere\\alarm.wav", "C:\\nowhere\\prog.exe"),
                                  "2026-12-17 12:00:00"));
  ASSERT_NO_FATAL_FAILURE(ReadyToTypeTheHour(app));
  HWND form = app.MainWindow();
  HWND hour = FindControl(form, "edtOra");
  HWND minute = FindControl(form, "edtMinuti");
  HWND focus = FindControl(form, c.focus);

  TypeText(c.keys);
  WaitFor(
      [&] {
        return TextOf(hour) == c.hour && TextOf(minute) == c.minute && FocusOf(form) == focus;
      },
      5000);
  EXPECT_EQ(TextOf(hour), c.hour);
  EXPECT_EQ(TextOf(minute), c.minute);
  EXPECT_EQ(NameOf(FocusOf(form)), c.focus);
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
}

INSTANTIATE_TEST_SUITE_P(E2E, Typing, testing::ValuesIn(kTypingCases),
                         [](const testing::TestParamInfo<TypingCase>& info) {
                           return info.param.name;
                         });

// A character is no digit, whatever the low byte of its Unicode value: the
// single guillemet is 0x8B in the Western code page 1252 these tests run in,
// and U+2039 in Unicode, whose low byte 0x39 is "9"; Cyrillic "а" and "й",
// which the code page lacks, are U+0430 and U+0439. Typed after "1", a digit
// would make the hour two digits long and move on to the minute.
TEST(TimeEntry, ACharacterWhoseUnicodeEndsInADigitIsNoDigit) {
  AppUnderTest app(ProgramOptions(QuietStart("C:\\nowhere\\alarm.wav", "C:\\nowhere\\prog.exe"),
                                  "2026-12-17 12:00:00"));
  ASSERT_NO_FATAL_FAILURE(ReadyToTypeTheHour(app));
  HWND form = app.MainWindow();
  HWND allarme = FindControl(form, "cbAllarme");

  TypeText("1");
  for (wchar_t character : {L'\x2039', L'\x0430', L'\x0439'}) TypeCharacter(character);
  TypeText("\r");
  WaitFor([&] { return FocusOf(form) == allarme; }, 5000);
  EXPECT_EQ(TextOf(FindControl(form, "edtOra")), "1");
  EXPECT_EQ(TextOf(FindControl(form, "edtMinuti")), "0");
  EXPECT_EQ(NameOf(FocusOf(form)), "cbAllarme");
}

// The controls are common controls of version 6, Unicode only ("Subclassing
// Controls"): the test build notes the procedure each one was subclassed
// with, and every control of the window has a Unicode one.
TEST(TimeEntry, EveryControlIsSubclassedByAUnicodeProcedure) {
  AppUnderTest::Options options =
      ProgramOptions(QuietStart("C:\\nowhere\\alarm.wav", "C:\\nowhere\\prog.exe"));
  options.exePath = TracedExeUnderTest();
  AppUnderTest app(options);
  HWND form = app.MainWindow();
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(form); }, 10000));
  std::set<std::string> subclassed;
  for (const std::string& line : TraceReader(app, "Subclass ").NewLines()) {
    const size_t name = line.find("Subclass ") + 9, space = line.find(' ', name);
    EXPECT_EQ(line.substr(space + 1), "Unicode") << line;
    subclassed.insert(line.substr(name, space - name));
  }
  std::set<std::string> controls;
  EnumChildWindows(
      form,
      [](HWND child, LPARAM found) {
        reinterpret_cast<std::set<std::string>*>(found)->insert(NameOf(child));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&controls));
  controls.erase("MediaPlayer1");  // a window of the program's own class, no control
  EXPECT_TRUE(controls.count("edtOra") && controls.count("gbOpzioni")) << controls.size();
  EXPECT_EQ(subclassed, controls);
}

// The line the helper writes when launched: "hh:mm:ss.mmm|<its working folder>".
bool ReadLaunchTime(const std::string& path, int* hour, int* minute, int* second) {
  return std::sscanf(ReadWholeFile(path).c_str(), "%d:%d:%d", hour, minute, second) == 3;
}

TEST(TimeEntry, TypedTimeIsTheTimeThatFires) {
  TempFolder own;
  const std::string helper = own.Path("alarm_helper.exe");
  const std::string launched = own.Path("launched.txt");
  ASSERT_TRUE(CopyFileA(DosPath(ALARM_HELPER_EXE).c_str(), helper.c_str(), FALSE));
  AppUnderTest app(
      ProgramOptions(QuietStart(own.Path("missing.wav"), helper), "2026-12-17 06:59:52"));
  ASSERT_NO_FATAL_FAILURE(ReadyToTypeTheHour(app));
  HWND form = app.MainWindow();

  // "30" wraps to 6 as the hour is left, "60" carries one hour: 7:0.
  TypeText(
      "30"
      "60\r");
  ASSERT_TRUE(WaitFor([&] { return FocusOf(form) == FindControl(form, "cbAllarme"); }, 5000));
  EXPECT_EQ(TextOf(FindControl(form, "edtOra")), "7");
  EXPECT_EQ(TextOf(FindControl(form, "edtMinuti")), "0");
  HWND program = FindControl(form, "cbProg");
  Click(program);
  ASSERT_TRUE(WaitFor([&] { return IsChecked(program); }, 5000));
  ASSERT_EQ(AppLocalTime(app).wHour, 6) << "typing took too long for this clock";
  EXPECT_TRUE(ReadWholeFile(launched).empty()) << "launched before its time";

  int h = -1, m = -1, s = -1;
  ASSERT_TRUE(WaitFor([&] { return ReadLaunchTime(launched, &h, &m, &s); }, 15000))
      << "never launched";
  EXPECT_EQ(h, 7);
  EXPECT_EQ(m, 0);
  EXPECT_LT(s, 10);
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
}

}  // namespace
}  // namespace e2e
