// The Windows half of the forms and controls: window procedures, windows and
// controls, message boxes and the message loop.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/win32/backend_win32.h"
#include "platform/win32/trace.h"

using namespace native::win32;

namespace native {
namespace {

static_assert(static_cast<int>(SysColor::Window) == COLOR_WINDOW &&
              static_cast<int>(SysColor::WindowText) == COLOR_WINDOWTEXT &&
              static_cast<int>(SysColor::ButtonFace) == COLOR_BTNFACE &&
              static_cast<int>(SysColor::GrayText) == COLOR_GRAYTEXT &&
              static_cast<int>(SysColor::ButtonText) == COLOR_BTNTEXT);
static_assert(kDefaultDpi == USER_DEFAULT_SCREEN_DPI);

std::string TextOf(HWND hwnd) {
  std::string text(GetWindowTextLengthA(hwnd) + 1, '\0');
  text.resize(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size())));
  return text;
}

// ---- window procedures

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) EnableFrameScaling(hwnd);
  if (msg == WM_NCDESTROY) state.windows.erase(hwnd);
  if (msg == WM_GETOBJECT) AccessibleObjectAsked();
  auto* form = Component<TForm>(hwnd);
  if (!form) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_COMMAND: {
      HWND child = reinterpret_cast<HWND>(lParam);
      if (HIWORD(wParam) == BN_CLICKED) {
        if (auto* control = Component<TWinControl>(child)) control->NativeClicked();
      } else if (HIWORD(wParam) == EN_CHANGE && child != state.textBeingSet) {
        if (auto* edit = Component<TEdit>(child)) edit->NativeTextChanged(TextOf(child));
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      // Every caption in the scheme's colours: a high-contrast scheme's text
      // is light on a dark face, and the DC's own text colour is black.
      if (auto* control = Component<TControl>(reinterpret_cast<HWND>(lParam))) {
        const Colors colors = control->TextColors();
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(static_cast<int>(colors.text)));
        SetBkColor(dc, GetSysColor(static_cast<int>(colors.back)));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(static_cast<int>(colors.back)));
      }
      break;
    case WM_DPICHANGED: {
      // The caption's and the taskbar's icons at the new density's sizes.
      const int dpi = LOWORD(wParam);
      SendMessageA(hwnd, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(AppIcon(MetricForDpi(SM_CXSMICON, dpi))));
      SendMessageA(hwnd, WM_SETICON, ICON_BIG,
                   reinterpret_cast<LPARAM>(AppIcon(MetricForDpi(SM_CXICON, dpi))));
      const RECT& r = *reinterpret_cast<const RECT*>(lParam);
      form->NativeDpiChanged(dpi, {r.left, r.top, r.right - r.left, r.bottom - r.top});
      return 0;
    }
    case WM_GETDPISCALEDSIZE: {
      // Windows' own answer scales the whole window, frame and caption too,
      // and rounds: the client area came out a pixel short of the design's.
      Size client{};
      if (!form->NativeDpiScaledSize(static_cast<int>(wParam), client)) return FALSE;
      *reinterpret_cast<SIZE*>(lParam) =
          OuterSize(client.width, client.height, static_cast<int>(wParam));
      return TRUE;
    }
    case WM_DISPLAYCHANGE: form->NativeScreensChanged(); break;
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETWORKAREA) form->NativeScreensChanged();
      break;
    case WM_ACTIVATE:
      // The window puts the focus back into its control itself; only when it
      // has none to take it does the window keep the focus, as by default.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        form->NativeActivated();
        if (GetFocus() && IsChild(hwnd, GetFocus())) return 0;
      }
      break;
    case WM_SETFOCUS: form->NativeFocused(); return 0;
    case WM_CHANGEUISTATE:
      trace::Line("WM_CHANGEUISTATE action=%u flags=0x%X", LOWORD(wParam), HIWORD(wParam));
      break;
    case WM_CLOSE: form->NativeCloseRequest(); return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        form->NativeMinimizeRequest();
        return 0;
      }
      break;
    case WM_QUERYENDSESSION: return form->NativeQueryEndSession();
    case WM_ENDSESSION: Application->NativeEndSession(wParam != 0); return 0;
    case WM_TIMECHANGE: form->NativeClockChanged(); return 0;
    case WM_POWERBROADCAST:
      if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) {
        form->NativeResumed();
      }
      return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// What every standard control's subclass does: report focus and keys to its
// component. Everything else, and everything once the component is gone, goes
// to the control's own procedure, which frees its state on WM_DESTROY and
// WM_NCDESTROY.
//
// The subclass is the window procedure itself, with the control's own one
// kept in the window's user data, which is the creator's to use: nobody else
// subclasses these controls, and none is ever taken off a living window,
// which is where chains of replaced procedures go wrong. The common controls'
// SetWindowSubclass keeps its chain in a window property, which Wine fetches
// from its server for every message: a dozen round trips for each second's
// clock text.
//
// It is a Unicode procedure, set and called with the wide functions: the
// common controls of version 6 are Unicode only, and one subclassed with an
// ANSI procedure would pass the text of input methods, Text Services and UI
// Automation through the code page ("Subclassing Controls"). Texts still
// come and go through the ANSI calls, which Windows converts.
WNDPROC OriginalProc(HWND hwnd) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

// A typed character comes as its UTF-16 unit; the key filter decides on the
// code page's character, as an ANSI window hears it. A letter the code page
// lacks is its default character ('?'), with no near letter standing in, and
// a letter of several bytes is heard byte by byte. So the unit's low byte is
// never taken for a character: U+2039 is not "9", Cyrillic а..й not 0..9.
// False: the character is discarded; one the filter replaced is in wParam.
bool KeyFilterTakes(HWND hwnd, WPARAM& wParam) {
  const wchar_t typed = static_cast<wchar_t>(wParam);
  // The UTF-8 code page spells every letter and takes neither the flag nor
  // the question.
  const bool utf8 = GetACP() == CP_UTF8;
  char spelled[8];
  BOOL lacked = FALSE;
  int length = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, &typed, 1, spelled,
                                   sizeof spelled, nullptr, utf8 ? nullptr : &lacked);
  if (length <= 0) {
    spelled[0] = '?';
    length = 1;
  }
  const std::string heardAs(spelled, length);
  std::string heard = heardAs;
  for (char& byte : heard) {
    auto* edit = Component<TEdit>(hwnd);  // a handler may have released it
    if (edit && !edit->NativeKeyPress(byte)) return false;
  }
  if (heard == heardAs) return true;
  wchar_t replaced;
  const int size = static_cast<int>(heard.size());
  if (MultiByteToWideChar(CP_ACP, 0, heard.data(), size, &replaced, 1) != 1) return false;
  wParam = replaced;
  return true;
}

LRESULT ControlMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, TControl* control) {
  const WNDPROC original = OriginalProc(hwnd);
  if (msg == WM_NCDESTROY) {
    state.windows.erase(hwnd);
    return CallWindowProcW(original, hwnd, msg, wParam, lParam);
  }
  if (msg == WM_GETOBJECT) AccessibleObjectAsked();
  if (!control) return CallWindowProcW(original, hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_SETFOCUS: {
      LRESULT result = CallWindowProcW(original, hwnd, msg, wParam, lParam);
      if (auto* windowed = dynamic_cast<TWinControl*>(control)) windowed->NativeFocused();
      return result;
    }
    case WM_KEYDOWN:
      if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        uint16_t key = static_cast<uint16_t>(wParam);
        if (!windowed->NativeKeyDown(key)) return 0;
        wParam = key;
      }
      break;
    case WM_CHAR:
      if (dynamic_cast<TEdit*>(control) && !KeyFilterTakes(hwnd, wParam)) return 0;
      break;
  }
  return CallWindowProcW(original, hwnd, msg, wParam, lParam);
}

// The component of a control's window; none once it is gone.
TControl* ControlOf(HWND hwnd) {
  Window* window = Find(hwnd);
  return window ? window->control : nullptr;
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return ControlMessage(hwnd, msg, wParam, lParam, ControlOf(hwnd));
}

// A group box passes its children's notifications on to the window and
// paints its own background; the rest is what every control does.
LRESULT CALLBACK GroupBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TControl* control = ControlOf(hwnd);
  if (!control) return ControlMessage(hwnd, msg, wParam, lParam, control);
  switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT: return SendMessageA(GetAncestor(hwnd, GA_ROOT), msg, wParam, lParam);
    case WM_ERASEBKGND: {  // the standard group box leaves it unpainted
      RECT area;
      GetClientRect(hwnd, &area);
      FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_PRINTCLIENT: {
      // A themed check box or button inside a group box first has the group
      // box paint itself into the child's DC. Wine's group box leaves its bold
      // font selected there, and the child's caption came out bold and cut
      // off; nothing the group box selects may outlive its own painting.
      HDC dc = reinterpret_cast<HDC>(wParam);
      const int saved = SaveDC(dc);
      LRESULT result = CallWindowProcW(OriginalProc(hwnd), hwnd, msg, wParam, lParam);
      RestoreDC(dc, saved);
      return result;
    }
  }
  return ControlMessage(hwnd, msg, wParam, lParam, control);
}

// Made at its designed place and size; the component then sizes it at the
// density of the monitor it is on (SetClientSize).
HWND CreateForm(const WindowSpec& spec) {
  static const bool controlsReady = [] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    return InitCommonControlsEx(&controls);  // the visual-style controls the manifest asks for
  }();
  (void)controlsReady;
  Register(spec.className.c_str(), FormProc);
  RECT outer{0, 0, spec.width, spec.height};
  AdjustWindowRectEx(&outer, kFormStyle, FALSE, 0);
  return CreateWindowExA(0, spec.className.c_str(), spec.text.c_str(), kFormStyle, spec.left,
                         spec.top, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                         nullptr, state.instance, nullptr);
}

HWND CreateChild(HWND parent, const WindowSpec& spec) {
  const char* cls = "BUTTON";
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  switch (spec.kind) {
    case Kind::GroupBox: style |= BS_GROUPBOX | WS_CLIPCHILDREN; break;
    case Kind::Label:
      cls = "STATIC";
      style |= SS_LEFT;
      break;
    case Kind::Edit:
      cls = "EDIT";
      style |= WS_TABSTOP | ES_AUTOHSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case Kind::CheckBox: style |= WS_TABSTOP | BS_CHECKBOX; break;
    case Kind::Button: style |= WS_TABSTOP | BS_PUSHBUTTON; break;
    case Kind::MediaPlayer:
      Register(spec.className.c_str(), PlayerProc);
      cls = spec.className.c_str();
      break;
    case Kind::Form: break;
  }
  if (spec.visible) style |= WS_VISIBLE;
  if (!spec.enabled) style |= WS_DISABLED;
  HWND hwnd = CreateWindowExA(exStyle, cls, spec.text.c_str(), style, spec.left, spec.top,
                              spec.width, spec.height, parent, nullptr, state.instance, nullptr);
  if (spec.kind == Kind::Edit && spec.maxLength > 0)
    SendMessageA(hwnd, EM_LIMITTEXT, spec.maxLength, 0);
  return hwnd;
}

}  // namespace

// ---- windows and controls

Handle CreateWindowFor(TControl& control, Handle parent, const WindowSpec& spec) {
  HWND hwnd =
      spec.kind == Kind::Form ? CreateForm(spec) : CreateChild(static_cast<HWND>(parent), spec);
  if (!hwnd) return nullptr;
  state.windows[hwnd] = Window{&control};
  if (spec.kind != Kind::Form && spec.kind != Kind::MediaPlayer) {
    const WNDPROC subclass = spec.kind == Kind::GroupBox ? GroupBoxProc : ControlProc;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass)));
    if constexpr (trace::kOn) {
      trace::Line("Subclass %s %s", spec.name.c_str(), IsWindowUnicode(hwnd) ? "Unicode" : "ANSI");
    }
  }
  SetName(hwnd, spec.name);
  return hwnd;
}

void DestroyNativeWindow(Handle window) {
  HWND hwnd = static_cast<HWND>(window);
  Window* found = Find(hwnd);
  if (!found) return;
  found->control = nullptr;  // its component is going: messages from now on reach no component
  ForgetAccessibleName(hwnd);
  ForgetName(hwnd);
  ::DestroyWindow(hwnd);
}

void SetText(Handle window, const std::string& text) {
  HWND hwnd = static_cast<HWND>(window);
  state.textBeingSet = hwnd;
  SetWindowTextA(hwnd, text.c_str());
  state.textBeingSet = nullptr;
}

void SetChecked(Handle window, bool checked) {
  SendMessageA(static_cast<HWND>(window), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void SetEnabled(Handle window, bool enabled) { EnableWindow(static_cast<HWND>(window), enabled); }

void FocusWindow(Handle window) {
  if (GetFocus() != window) ::SetFocus(static_cast<HWND>(window));
}

static_assert(kUiHideFocus == UISF_HIDEFOCUS && kUiHideAccel == UISF_HIDEACCEL);
static_assert(kVkReturn == VK_RETURN);

void ShowFocusCues(Handle form) {
  SendMessageA(static_cast<HWND>(form), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

void SelectAll(Handle edit) { SendMessageA(static_cast<HWND>(edit), EM_SETSEL, 0, -1); }

bool MouseButtonDown() {
  return GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0;
}

void ShowForm(Handle form, Show how) {
  HWND hwnd = static_cast<HWND>(form);
  switch (how) {
    case Show::Hide: ::ShowWindow(hwnd, SW_HIDE); break;
    case Show::Normal: ::ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOWNORMAL); break;
    case Show::Minimized: ::ShowWindow(hwnd, SW_MINIMIZE); break;
  }
}

bool IsMinimized(Handle form) { return IsIconic(static_cast<HWND>(form)); }

bool IsActiveWindow(Handle form) { return form && GetActiveWindow() == form; }

void BringToFront(Handle form) {
  HWND hwnd = static_cast<HWND>(form);
  SetForegroundWindow(hwnd);
  BringWindowToTop(hwnd);
}

bool StartedMinimized() {
  STARTUPINFOA info{};
  info.cb = sizeof info;
  GetStartupInfoA(&info);
  if (!(info.dwFlags & STARTF_USESHOWWINDOW)) return false;
  WORD show = info.wShowWindow;
  return show == SW_MINIMIZE || show == SW_SHOWMINIMIZED || show == SW_SHOWMINNOACTIVE;
}

// ---- modal boxes

// A hidden window (the tray icon's, a window hidden in the tray) may stay
// the foreground window; the user sees nothing of the program then.
bool ProgramIsForeground() {
  DWORD process = 0;
  HWND foreground = GetForegroundWindow();
  return foreground && IsWindowVisible(foreground) &&
         GetWindowThreadProcessId(foreground, &process) && process == GetCurrentProcessId();
}

void ShowMessageBox(Handle owner, const std::string& text, const std::string& title, bool error,
                    bool topmost) {
  // A program without the foreground cannot bring its windows to the front
  // (the foreground lock), and a box whose owner is hidden in the tray has
  // no taskbar button: only a top-most box is seen for sure.
  const UINT flags =
      MB_OK | (error ? MB_ICONERROR : 0) | (topmost ? MB_TOPMOST | MB_SETFOREGROUND : 0);
  trace::Line("MessageBox flags=0x%X", flags);
  MessageBoxA(static_cast<HWND>(owner), text.c_str(), title.c_str(), flags);
}

// ---- message loop

namespace {

void Dispatch(MSG& msg) {
  // The Tab key moves the focus in our own tab order, with its reactions.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
    if (auto* form = Component<TForm>(GetAncestor(msg.hwnd, GA_ROOT))) {
      form->NativeTabKey(GetKeyState(VK_SHIFT) < 0);
      return;
    }
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

// Only between two messages of the main loop does no handler run: modal
// boxes run loops of their own, which never get this far.
void RunDeferred() {
  while (!state.deferred.empty()) {
    auto call = std::move(state.deferred.front());
    state.deferred.pop_front();
    call();
  }
}

}  // namespace

void NoteStartUp(const char* phase) { trace::Line("StartUp %s", phase); }

// The wide calls, so that a typed character reaches the Unicode controls as
// its UTF-16 unit, not first through the code page; Windows converts for the
// ANSI windows.
void RunMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    Dispatch(msg);
    RunDeferred();
  }
}

bool ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return false;
    Dispatch(msg);
    RunDeferred();
  }
  RunDeferred();
  return true;
}

void QuitMessageLoop() { PostQuitMessage(0); }

void PostDeferred(std::function<void()> call) {
  state.deferred.push_back(std::move(call));
  PostMessageA(Utility(), WM_NULL, 0, 0);  // wakes the loop
}

}  // namespace native
