// The main window of the real program as another process sees it: its
// frame, every control found by name, and where the keyboard focus goes.
#include <gtest/gtest.h>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/e2e_waits.h"

namespace e2e {
namespace {

// A start in a folder with every shipped language and both paths stored.
// Neither stored file exists: a start warns only about paths not set.
AppUnderTest::Options DesignedStart() {
  Files files = ShippedLanguageFiles();
  files.emplace_back("opzioni.ini", OptionsFile("C:\\nowhere\\alarm.wav", "C:\\nowhere\\prog.exe"));
  return ProgramOptions(files);
}

enum class Kind { GroupBox, Label, Edit, CheckBox, PushButton };

struct ControlCase {
  const char* name;
  Kind kind;
  const char* parent;
  int left, top, width, height;  // in the parent's client area
  std::string text;
  int maxLength = 0;  // edits only; 0: not limited by the design
};

std::string English(const char* key) { return ShippedText("English", "Form1", key); }

// The design, with the captions of the shipped English file.
std::vector<ControlCase> DesignedControls() {
  return {
      {"gbDestolo", Kind::GroupBox, "Form1", 0, 0, 213, 65,
       " " + English("GroupBoxAlarmClockCaption") + " "},
      {"lbOrario", Kind::Label, "gbDestolo", 32, 16, 28, 13, English("LabelTime")},
      {"lbAllarme", Kind::Label, "gbDestolo", 136, 16, 34, 13, English("LabelAlarm")},
      {"edtOra", Kind::Edit, "gbDestolo", 136, 32, 20, 21, "0", 2},
      {"edtMinuti", Kind::Edit, "gbDestolo", 160, 32, 20, 21, "0", 2},
      {"gbOpzioni", Kind::GroupBox, "Form1", 0, 64, 213, 97,
       " " + English("GroupBoxOptionCaption") + " "},
      {"cbRiavvia", Kind::CheckBox, "gbOpzioni", 112, 72, 97, 17, English("CheckBoxRestart")},
      {"btnSuono", Kind::PushButton, "gbOpzioni", 8, 16, 89, 25, English("ButtonSound")},
      {"btnProg", Kind::PushButton, "gbOpzioni", 112, 16, 89, 25, English("ButtonSoftware")},
      {"cbAllarme", Kind::CheckBox, "gbOpzioni", 8, 48, 104, 17, English("CheckBoxAlarm")},
      {"cbProg", Kind::CheckBox, "gbOpzioni", 112, 48, 97, 17, English("CheckBoxSoftware")},
      {"cbArresta", Kind::CheckBox, "gbOpzioni", 8, 72, 104, 17, English("CheckBoxShutdown")},
  };
}

// The native class a kind of control must be, and for buttons their type.
void ExpectNativeKind(HWND hwnd, Kind kind) {
  const LONG buttonType = GetWindowLongA(hwnd, GWL_STYLE) & BS_TYPEMASK;
  switch (kind) {
    case Kind::Label: EXPECT_STRCASEEQ(ClassOf(hwnd).c_str(), "Static"); break;
    case Kind::Edit: EXPECT_STRCASEEQ(ClassOf(hwnd).c_str(), "Edit"); break;
    case Kind::GroupBox:
      EXPECT_STRCASEEQ(ClassOf(hwnd).c_str(), "Button");
      EXPECT_EQ(buttonType, BS_GROUPBOX);
      break;
    case Kind::CheckBox:
      EXPECT_STRCASEEQ(ClassOf(hwnd).c_str(), "Button");
      EXPECT_TRUE(buttonType == BS_CHECKBOX || buttonType == BS_AUTOCHECKBOX)
          << "button type " << buttonType;
      EXPECT_FALSE(IsChecked(hwnd)) << "armed at start";
      break;
    case Kind::PushButton:
      EXPECT_STRCASEEQ(ClassOf(hwnd).c_str(), "Button");
      EXPECT_TRUE(buttonType == BS_PUSHBUTTON || buttonType == BS_DEFPUSHBUTTON)
          << "button type " << buttonType;
      break;
  }
}

// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND hwnd) {
  RECT r = WindowRect(hwnd);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST(MainWindow, FrameIsFixedSizeWithoutMaximiseAtItsDesignedPlace) {
  AppUnderTest app(DesignedStart());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  HWND form = app.MainWindow();

  EXPECT_EQ(ClassOf(form), "TForm1");
  EXPECT_EQ(TextOf(form), "Destolo 2.1");
  EXPECT_EQ(NameOf(form), "Form1");

  const LONG style = GetWindowLongA(form, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME) << "the border must not resize";
  EXPECT_FALSE(GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);

  RECT outer = WindowRect(form);
  EXPECT_EQ(outer.left, 507);
  EXPECT_EQ(outer.top, 128);
  RECT client = {};
  GetClientRect(form, &client);
  EXPECT_EQ(client.right, 213);
  EXPECT_EQ(client.bottom, 164);
}

TEST(MainWindow, EveryControlIsFoundByNameAsDesigned) {
  AppUnderTest app(DesignedStart());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));

  for (const ControlCase& c : DesignedControls()) {
    SCOPED_TRACE(c.name);
    HWND hwnd = FindControl(app.MainWindow(), c.name);
    ASSERT_NE(hwnd, nullptr);
    ExpectNativeKind(hwnd, c.kind);
    EXPECT_EQ(NameOf(GetParent(hwnd)), c.parent);
    RECT r = RectInParent(hwnd);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    // A label grows when its caption needs more room than designed.
    if (c.kind == Kind::Label) {
      EXPECT_GE(r.right - r.left, c.width);
    } else {
      EXPECT_EQ(r.right - r.left, c.width);
    }
    EXPECT_EQ(r.bottom - r.top, c.height);
    EXPECT_EQ(TextOf(hwnd), c.text);
    EXPECT_TRUE(IsVisibleAndEnabled(hwnd));
    if (c.maxLength) {
      EXPECT_EQ(SendMessageA(hwnd, EM_GETLIMITTEXT, 0, 0), c.maxLength);
    }
  }

  // The clock display: shown but disabled, so it never takes the focus.
  HWND clock = FindControl(app.MainWindow(), "edtOrario");
  ASSERT_NE(clock, nullptr);
  EXPECT_STRCASEEQ(ClassOf(clock).c_str(), "Edit");
  EXPECT_EQ(NameOf(GetParent(clock)), "gbDestolo");
  RECT r = RectInParent(clock);
  EXPECT_EQ(r.left, 32);
  EXPECT_EQ(r.top, 32);
  EXPECT_EQ(r.right - r.left, 49);
  EXPECT_EQ(r.bottom - r.top, 21);
  EXPECT_TRUE(IsWindowVisible(clock));
  EXPECT_FALSE(IsWindowEnabled(clock));

  // The player is a window of its own, never shown.
  HWND player = FindControl(app.MainWindow(), "MediaPlayer1");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(ClassOf(player), "TMediaPlayer");
  EXPECT_EQ(GetParent(player), app.MainWindow());
  EXPECT_FALSE(IsWindowVisible(player));
}

TEST(MainWindow, FocusStartsOnTheHourAndTabFollowsTheDesignedOrder) {
  AppUnderTest app(DesignedStart());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  HWND form = app.MainWindow();
  HWND hour = FindControl(form, "edtOra");
  HWND minute = FindControl(form, "edtMinuti");
  HWND restart = FindControl(form, "cbRiavvia");

  ASSERT_TRUE(WaitFor([&] { return FocusOf(form) == hour; }))
      << "focus on " << NameOf(FocusOf(form));

  // The restart box comes first in its group, although it stands last.
  ASSERT_TRUE(BringToFront(form));
  PressKey(VK_TAB);
  EXPECT_TRUE(WaitFor([&] { return FocusOf(form) == minute; }))
      << "focus on " << NameOf(FocusOf(form));
  PressKey(VK_TAB);
  EXPECT_TRUE(WaitFor([&] { return FocusOf(form) == restart; }))
      << "focus on " << NameOf(FocusOf(form));
}

}  // namespace
}  // namespace e2e
