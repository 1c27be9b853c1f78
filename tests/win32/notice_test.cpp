// The alarm's notice on the Windows backend, in-process under Wine: its
// window's styles and owner, its controls by name, the default button, the
// scheme's colours, and the keys and clicks as Windows delivers them to its
// window procedures, through the same message loop as the program's.
#include "platform/notice.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "tests/e2e/driver.h"
#include "tests/support/ui.h"

namespace {

const TNoticeTexts kTexts{"Destolo 2.1", "Alarm\n7:05", "Stop", "&Snooze"};

std::string NameOf(HWND hwnd) {
  const auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(hwnd, "VclName")));
  char name[64] = "";
  return std::string(name, atom ? GlobalGetAtomNameA(atom, name, sizeof name) : 0);
}

HWND Named(HWND root, const std::string& name) {
  struct Search {
    const std::string* name;
    HWND found;
  } search{&name, nullptr};
  EnumChildWindows(
      root,
      [](HWND child, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (NameOf(child) != *s->name) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string TextOf(HWND hwnd) {
  char text[256] = "";
  return std::string(text, GetWindowTextA(hwnd, text, sizeof text));
}

LONG_PTR ButtonType(HWND button) { return GetWindowLongPtrA(button, GWL_STYLE) & BS_TYPEMASK; }

void Pump() { native::ProcessMessages(); }

// A key as the keyboard posts it to the window with the focus; the loop
// makes its character (TranslateMessage).
void Key(UINT vk) {
  HWND focus = GetFocus();
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16;
  PostMessageA(focus, WM_KEYDOWN, vk, scan | 1);
  PostMessageA(focus, WM_KEYUP, vk, scan | 1 | (3u << 30));
  Pump();
}

class NoticeWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    testui::FreshMachine();
    notice = std::make_unique<TNotice>(nullptr, "Notice");
    auto note = [this](const char* name) {
      return [this, name](TObject*) {
        events.push_back(name);
        if (IsWindowVisible(window)) events.push_back("still shown");
      };
    };
    notice->OnStop = note("stop");
    notice->OnSnooze = note("snooze");
  }
  void TearDown() override {
    notice.reset();
    Application->ReleaseForms();
    native::Shutdown();
  }

  void Show(TForm* nearWindow = nullptr) {
    notice->Show(kTexts, nearWindow);
    window = FindWindowExA(nullptr, nullptr, "DestoloNotice", nullptr);
    ASSERT_TRUE(window);
    stop = Named(window, "btnStop");
    snooze = Named(window, "btnSnooze");
    ASSERT_TRUE(stop && snooze);
  }

  std::unique_ptr<TNotice> notice;
  std::vector<std::string> events;
  HWND window = nullptr, stop = nullptr, snooze = nullptr;
};

TEST_F(NoticeWin32Test, WindowIsItsOwnTopMostWithATaskbarButton) {
  ASSERT_FALSE(FindWindowExA(nullptr, nullptr, "DestoloNotice", nullptr)) << "made when shown";
  native::WindowSpec spec{};
  spec.className = "TNoticeTestForm";
  spec.name = "Form1";
  spec.width = 320;
  spec.height = 246;
  auto* main = new TForm(Application, spec);  // hidden, as in the tray
  Show(main);

  const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr) << "usable while the main window is not";
  EXPECT_TRUE(GetWindowLongPtrA(window, GWL_STYLE) & WS_SYSMENU) << "a close button";
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(TextOf(window), "Destolo 2.1");
  EXPECT_EQ(NameOf(window), "frmNotice");

  HWND text = Named(window, "lbNotice");
  ASSERT_TRUE(text);
  EXPECT_EQ(TextOf(text), "Alarm\n7:05");
  EXPECT_TRUE(GetWindowLongPtrA(text, GWL_STYLE) & SS_NOPREFIX);
  EXPECT_EQ(TextOf(stop), "Stop");
  EXPECT_EQ(TextOf(snooze), "&Snooze");
  EXPECT_EQ(ButtonType(stop), BS_DEFPUSHBUTTON);
  EXPECT_EQ(ButtonType(snooze), BS_PUSHBUTTON);
  EXPECT_EQ(GetFocus(), stop);
  SetFocus(snooze);  // the focused button is the default one, as in a dialog
  EXPECT_EQ(ButtonType(snooze), BS_DEFPUSHBUTTON);
  EXPECT_EQ(ButtonType(stop), BS_PUSHBUTTON);

  // As the end-to-end tests read it from outside.
  const e2e::NoticeView view = e2e::ReadNotice(e2e::FindNotice(GetCurrentProcessId()));
  EXPECT_TRUE(view.visible && view.topmost && view.appWindow);
  EXPECT_EQ(view.owner, nullptr);
  EXPECT_EQ(view.title, "Destolo 2.1");
  EXPECT_EQ(view.text, "Alarm\n7:05");
  EXPECT_EQ(view.stopButton, stop);
  EXPECT_EQ(view.snooze, "&Snooze");
  EXPECT_FALSE(view.stopIsDefault) << "Snooze has the focus";

  // Wholly on the work area, its message whole in its font.
  RECT work, outer, room, needed{0, 0, 0, 0};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(window, &outer);
  EXPECT_TRUE(outer.left >= work.left && outer.top >= work.top && outer.right <= work.right &&
              outer.bottom <= work.bottom);
  GetClientRect(text, &room);
  HDC dc = GetDC(text);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(text, WM_GETFONT, 0, 0)));
  DrawTextA(dc, "Alarm\n7:05", -1, &needed, DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, old);
  EXPECT_GE(room.right, needed.right);
  EXPECT_GE(room.bottom, needed.bottom);

  // In the scheme's colours: light text on a dark face in high contrast.
  testui::SetSchemeColor(native::SysColor::ButtonText, 0x00FFFFFF);
  testui::SetSchemeColor(native::SysColor::ButtonFace, 0x00000000);
  const auto brush = SendMessageA(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                  reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(GetTextColor(dc), 0x00FFFFFFu);
  EXPECT_EQ(GetBkColor(dc), 0x00000000u);
  EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)));
  testui::RestoreScheme();
  ReleaseDC(text, dc);
}

struct AnswerCase {
  const char* name;
  std::function<void(HWND window, HWND stop, HWND snooze)> act;
  const char* event;
};

TEST_F(NoticeWin32Test, KeysAndClicksAnswerIt) {
  const AnswerCase cases[] = {
      {"Enter", [](HWND, HWND, HWND) { Key(VK_RETURN); }, "stop"},
      {"Esc", [](HWND, HWND, HWND) { Key(VK_ESCAPE); }, "stop"},
      {"Space on Stop", [](HWND, HWND, HWND) { Key(VK_SPACE); }, "stop"},
      {"Tab, Enter",
       [](HWND, HWND, HWND) {
         Key(VK_TAB);
         Key(VK_RETURN);
       },
       "snooze"},
      {"Tab, Esc",
       [](HWND, HWND, HWND) {
         Key(VK_TAB);
         Key(VK_ESCAPE);
       },
       "stop"},
      {"Tab, Space",
       [](HWND, HWND, HWND) {
         Key(VK_TAB);
         Key(VK_SPACE);
       },
       "snooze"},
      {"Alt+S",
       [](HWND, HWND, HWND) {
         PostMessageA(GetFocus(), WM_SYSCHAR, 's', 1 << 29);
         Pump();
       },
       "snooze"},
      {"S alone",
       [](HWND, HWND, HWND) {
         PostMessageA(GetFocus(), WM_CHAR, 'S', 1);
         Pump();
       },
       "snooze"},
      {"Alt+F4",
       [](HWND, HWND, HWND) {
         PostMessageA(GetFocus(), WM_SYSKEYDOWN, VK_F4, 0x203E0001);
         Pump();
       },
       "stop"},
      {"close button",
       [](HWND window, HWND, HWND) { SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }, "stop"},
      {"click Snooze", [](HWND, HWND, HWND snooze) { SendMessageA(snooze, BM_CLICK, 0, 0); },
       "snooze"},
      {"click Stop", [](HWND, HWND stop, HWND) { SendMessageA(stop, BM_CLICK, 0, 0); }, "stop"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    Show();
    ASSERT_EQ(GetFocus(), stop);
    c.act(window, stop, snooze);
    Pump();
    EXPECT_EQ(events, std::vector<std::string>{c.event});
    EXPECT_FALSE(IsWindowVisible(window));
  }
}

// Wine 8 sends no WM_DPICHANGED itself: the test sends what Windows sends
// when the notice crosses to a monitor of 144 pixels per inch.
TEST_F(NoticeWin32Test, LaysItselfOutAgainAtANewDensity) {
  Show();
  RECT before, button;
  GetClientRect(window, &before);
  GetWindowRect(window, &button);
  RECT suggested = button;
  SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  RECT after;
  GetClientRect(window, &after);
  GetClientRect(stop, &button);
  EXPECT_EQ(button.bottom, 42) << "28 designed, at 144";
  EXPECT_NEAR(after.right, before.right * 3 / 2, before.right / 20);
  EXPECT_NEAR(after.bottom, before.bottom * 3 / 2, before.bottom / 20);
  EXPECT_TRUE(IsWindowVisible(window));
}

}  // namespace
