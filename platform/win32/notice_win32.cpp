// The Windows half of the alarm's notice: a top-level window of its own
// class, owned by no window, top-most and with a taskbar button; a static
// text and two push buttons. No dialog's loop runs for it (ticks and modal
// boxes run loops of their own), so its window procedures do what
// IsDialogMessage would: Enter, Esc, Tab, access keys, the default button.
#include <windows.h>

#include <algorithm>

#include "platform/notice.h"
#include "platform/win32/backend_win32.h"
#include "platform/win32/trace.h"

using namespace native::win32;

namespace {

constexpr char kNoticeClass[] = "DestoloNotice";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// Above other windows, and a taskbar button of its own, which Alt+Tab lists.
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_APPWINDOW;
constexpr int kStopId = 100, kSnoozeId = 101;

static_assert(native::kVkEscape == VK_ESCAPE);

NoticeWindow* NoticeAt(HWND hwnd) {
  auto found = state.notices.find(hwnd);
  return found == state.notices.end() ? nullptr : &found->second;
}

// The keyboard is in use: focus rectangles and access keys show from now
// on, as a dialog's loop shows them at the first key.
void ShowCues(HWND hwnd) {
  SendMessageA(hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}

// The focused button is the default one, as in a dialog: its thick border
// shows what Enter presses.
void Focused(NoticeWindow& n, HWND button) {
  n.focus = button;
  HWND other = button == n.stop ? n.snooze : n.stop;
  SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  SendMessageW(other, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

void FocusButton(NoticeWindow& n) { SetFocus(n.focus ? n.focus : n.stop); }

// A character of a Unicode window's WM_CHAR in the ANSI code page, as the
// captions are; 0 when it has no single byte there.
char AnsiOf(WPARAM character) {
  const wchar_t wide = static_cast<wchar_t>(character);
  char ansi[2];
  BOOL lost = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, 0, &wide, 1, ansi, sizeof ansi, nullptr, &lost);
  return length == 1 && !lost ? ansi[0] : 0;
}

LRESULT CALLBACK NoticeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) EnableFrameScaling(hwnd);
  if (msg == WM_NCDESTROY) state.notices.erase(hwnd);
  if (msg == WM_GETOBJECT) AccessibleObjectAsked();
  NoticeWindow* n = NoticeAt(hwnd);
  TNotice* notice = n ? n->notice : nullptr;
  if (!notice) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        HWND button = reinterpret_cast<HWND>(lParam);
        if (button == n->stop || button == n->snooze) notice->NativeClicked(button == n->snooze);
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // The scheme's colours: a high-contrast scheme's text is light on a
      // dark face, and the DC's own text colour is black.
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DPICHANGED: {
      const RECT& r = *reinterpret_cast<const RECT*>(lParam);
      notice->NativeDpiChanged(LOWORD(wParam), {r.left, r.top, r.right - r.left, r.bottom - r.top});
      return 0;
    }
    case WM_DISPLAYCHANGE: notice->NativeScreensChanged(); break;
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETWORKAREA) notice->NativeScreensChanged();
      break;
    case WM_ACTIVATE:
      // Back to the button that had the focus, as a dialog does; Stop at first.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus == n->stop || focus == n->snooze) n->focus = focus;
        break;
      }
      FocusButton(*n);
      return 0;
    case WM_SETFOCUS: FocusButton(*n); return 0;
    case WM_KEYDOWN:  // the window itself has the focus: as if on neither button
      ShowCues(hwnd);
      if (wParam == VK_TAB) {
        SetFocus(n->stop);
        return 0;
      }
      if (notice->NativeKeyDown(static_cast<uint16_t>(wParam), false)) return 0;
      break;
    case WM_SYSKEYDOWN: ShowCues(hwnd); break;  // Alt+F4 goes on to WM_CLOSE
    case WM_CHAR:
    case WM_SYSCHAR:
      if (notice->NativeCharacter(static_cast<char>(wParam))) return 0;
      break;
    case WM_CHANGEUISTATE:
      trace::Line("Notice WM_CHANGEUISTATE action=%u flags=0x%X", LOWORD(wParam), HIWORD(wParam));
      break;
    case WM_CLOSE: notice->NativeCloseRequest(); return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The buttons' subclass. A Unicode procedure: the common controls of
// version 6 must not be subclassed with an ANSI one. The button's own
// procedure is kept in its user data, as for the window's controls.
LRESULT CALLBACK NoticeButtonProc(HWND button, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(button, GWLP_USERDATA));
  if (msg == WM_GETOBJECT) AccessibleObjectAsked();
  HWND hwnd = GetParent(button);
  NoticeWindow* n = NoticeAt(hwnd);
  TNotice* notice = n ? n->notice : nullptr;
  if (notice) {
    switch (msg) {
      case WM_SETFOCUS: {
        const LRESULT result = CallWindowProcW(original, button, msg, wParam, lParam);
        if (NoticeWindow* still = NoticeAt(hwnd)) Focused(*still, button);
        return result;
      }
      case WM_KEYDOWN:
        ShowCues(hwnd);
        if (wParam == VK_TAB) {  // two buttons: either way, the other one
          SetFocus(button == n->stop ? n->snooze : n->stop);
          return 0;
        }
        if (notice->NativeKeyDown(static_cast<uint16_t>(wParam), button == n->snooze)) return 0;
        break;
      case WM_SYSKEYDOWN: ShowCues(hwnd); break;
      case WM_CHAR:
      case WM_SYSCHAR:
        if (notice->NativeCharacter(AnsiOf(wParam))) return 0;
        break;
    }
  }
  return CallWindowProcW(original, button, msg, wParam, lParam);
}

HWND Child(HWND parent, const char* cls, DWORD style, int id, const char* name) {
  HWND hwnd =
      CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), state.instance, nullptr);
  if (hwnd) SetName(hwnd, name);
  return hwnd;
}

HWND Button(HWND parent, DWORD style, int id, const char* name) {
  HWND hwnd = Child(parent, "BUTTON", WS_TABSTOP | style, id, name);
  if (hwnd) {
    SetWindowLongPtrW(
        hwnd, GWLP_USERDATA,
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoticeButtonProc)));
  }
  return hwnd;
}

SIZE Measure(HWND window, const std::string& text, UINT flags) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0)));
  RECT r{0, 0, 0, 0};
  // An empty text still takes a line.
  DrawTextA(dc, text.empty() ? " " : text.c_str(), -1, &r, DT_CALCRECT | flags);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return {text.empty() ? 0 : r.right - r.left, r.bottom - r.top};
}

void Place(HWND window, const native::Rect& r) {
  SetWindowPos(window, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

namespace native {

Handle NoticeCreate(TNotice& notice) {
  Register(kNoticeClass, NoticeProc);
  // No owner: the main window hides in the tray, and a modal box disables it.
  HWND hwnd = CreateWindowExA(kExStyle, kNoticeClass, "", kStyle, 0, 0, 0, 0, nullptr, nullptr,
                              state.instance, nullptr);
  if (!hwnd) return nullptr;
  NoticeWindow n{&notice, nullptr, nullptr, nullptr, nullptr};
  // A static text's own text is the name a screen reader says for it; no
  // '&' of the message is an access key.
  n.text = Child(hwnd, "STATIC", SS_LEFT | SS_NOPREFIX, -1, "lbNotice");
  n.stop = Button(hwnd, WS_GROUP | BS_DEFPUSHBUTTON, kStopId, "btnStop");
  n.snooze = Button(hwnd, BS_PUSHBUTTON, kSnoozeId, "btnSnooze");
  if (!n.text || !n.stop || !n.snooze) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  n.focus = n.stop;
  state.notices[hwnd] = n;
  SetName(hwnd, "frmNotice");
  return hwnd;
}

void NoticeDestroy(Handle notice) {
  HWND hwnd = static_cast<HWND>(notice);
  NoticeWindow* n = NoticeAt(hwnd);
  if (!n) return;
  n->notice = nullptr;  // its component is going: no message reaches it
  for (HWND window : {n->text, n->stop, n->snooze, hwnd}) ForgetName(window);
  FLASHWINFO stop{sizeof stop, hwnd, FLASHW_STOP, 0, 0};
  FlashWindowEx(&stop);
  DestroyWindow(hwnd);
}

void NoticeSetTexts(Handle notice, const TNoticeTexts& texts) {
  HWND hwnd = static_cast<HWND>(notice);
  NoticeWindow* n = NoticeAt(hwnd);
  if (!n) return;
  SetWindowTextA(hwnd, texts.title.c_str());
  SetWindowTextA(n->text, texts.text.c_str());
  SetWindowTextA(n->stop, texts.stop.c_str());
  SetWindowTextA(n->snooze, texts.snooze.c_str());
}

NoticeMeasures NoticeSetFonts(Handle notice, const std::string& face, int textHeight,
                              int buttonHeight) {
  NoticeWindow* n = NoticeAt(static_cast<HWND>(notice));
  if (!n) return {};
  SetFont(n->text, face, textHeight, false);
  SetFont(n->stop, face, buttonHeight, false);
  SetFont(n->snooze, face, buttonHeight, false);
  auto text = [](HWND window) {
    std::string text(GetWindowTextLengthA(window) + 1, '\0');
    text.resize(GetWindowTextA(window, text.data(), static_cast<int>(text.size())));
    return text;
  };
  const SIZE message = Measure(n->text, text(n->text), DT_NOPREFIX | DT_EXPANDTABS);
  return {{static_cast<int>(message.cx), static_cast<int>(message.cy)},
          static_cast<int>(Measure(n->stop, text(n->stop), DT_SINGLELINE).cx),
          static_cast<int>(Measure(n->snooze, text(n->snooze), DT_SINGLELINE).cx)};
}

void NoticeLayOut(Handle notice, const NoticePlaces& places, int dpi, const Rect& work,
                  bool centre) {
  HWND hwnd = static_cast<HWND>(notice);
  NoticeWindow* n = NoticeAt(hwnd);
  if (!n) return;
  SendMessageA(hwnd, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(AppIcon(MetricForDpi(SM_CXSMICON, dpi))));
  SendMessageA(hwnd, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(AppIcon(MetricForDpi(SM_CXICON, dpi))));
  SIZE outer = OuterSizeFor(kStyle, kExStyle, places.client.width, places.client.height, dpi);
  RECT now;
  GetWindowRect(hwnd, &now);
  auto put = [&] {
    const int left = centre ? work.left + (work.width - outer.cx) / 2 : now.left;
    const int top = centre ? work.top + (work.height - outer.cy) / 2 : now.top;
    SetWindowPos(hwnd, nullptr,
                 std::max<int>(work.left, std::min<int>(left, work.left + work.width - outer.cx)),
                 std::max<int>(work.top, std::min<int>(top, work.top + work.height - outer.cy)),
                 outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  put();
  // A frame that Windows draws at another density than asked (before
  // Windows 10 1607, and Wine) leaves another client area: the frame it has.
  RECT client;
  GetClientRect(hwnd, &client);
  if (client.right != places.client.width || client.bottom != places.client.height) {
    outer.cx += places.client.width - client.right;
    outer.cy += places.client.height - client.bottom;
    put();
  }
  Place(n->text, places.text);
  Place(n->stop, places.stop);
  Place(n->snooze, places.snooze);
}

void NoticeShow(Handle notice) {
  HWND hwnd = static_cast<HWND>(notice);
  NoticeWindow* n = NoticeAt(hwnd);
  if (!n) return;
  n->focus = n->stop;
  Focused(*n, n->stop);
  // Again at the top of the top-most windows: others may have come since.
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(hwnd);
  SetFocus(n->stop);
  const bool foreground = GetForegroundWindow() == hwnd;
  if (!foreground) {
    FLASHWINFO flash{sizeof flash, hwnd, FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
    FlashWindowEx(&flash);
  }
  const LONG_PTR exStyle = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
  trace::Line("Notice shown topmost=%d appwindow=%d owner=%d foreground=%d flash=%d dpi=%d",
              (exStyle & WS_EX_TOPMOST) != 0, (exStyle & WS_EX_APPWINDOW) != 0,
              GetWindow(hwnd, GW_OWNER) != nullptr, foreground, !foreground, DpiOf(hwnd));
}

void NoticeHide(Handle notice) {
  HWND hwnd = static_cast<HWND>(notice);
  if (!NoticeAt(hwnd)) return;
  FLASHWINFO stop{sizeof stop, hwnd, FLASHW_STOP, 0, 0};
  FlashWindowEx(&stop);
  ShowWindow(hwnd, SW_HIDE);
  trace::Line("Notice hidden");
}

void NoteNoticeAnswer(bool snooze) {
  trace::Line("Notice answered %s", snooze ? "snooze" : "stop");
}

}  // namespace native
