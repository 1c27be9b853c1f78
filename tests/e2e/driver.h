// Drives the real alarm-clock program, or any exe, from a separate Windows
// process (an end-to-end test, the benchmark): starts it in a fresh folder,
// finds its windows and controls by name, reads their state, and gives it
// real mouse and keyboard input. Meant for Wine's virtual desktop (one
// prefix, one desktop, taskbar and tray), see scripts/wine-run.
// In three parts: windows_and_input.cpp finds windows and gives input,
// tray_reader.cpp reads the tray, app_under_test.cpp starts and ends the
// program.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// Polls pred every periodMs until it holds; false if timeoutMs passed first.
bool WaitFor(const std::function<bool()>& pred, DWORD timeoutMs = 5000, DWORD periodMs = 20);

// ---- Windows and controls -------------------------------------------------

// The name the program gave a window: its "VclName" property holds a global
// atom whose text is the name. Empty if it has none.
std::string NameOf(HWND hwnd);
// root itself or the first descendant of root named name; nullptr if none.
HWND FindControl(HWND root, const std::string& name);
// Waits up to timeoutMs for FindControl to succeed.
HWND WaitForControl(HWND root, const std::string& name, DWORD timeoutMs = 5000);

// SendMessage to another process's window, 0 if that process does not
// answer within 2 seconds: a stuck program must not hang a test.
LRESULT SendWithTimeout(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

std::string ClassOf(HWND hwnd);
// The window's text through WM_GETTEXT, so edits show what was typed.
std::string TextOf(HWND hwnd);
bool IsChecked(HWND hwnd);  // check box or radio button is checked
bool IsVisibleAndEnabled(HWND hwnd);
RECT WindowRect(HWND hwnd);  // screen coordinates
RECT ClientRectOnScreen(HWND hwnd);
POINT CenterOf(const RECT& r);

// Top-level windows of process pid (visible or not), optionally of one class.
std::vector<HWND> TopWindows(DWORD pid, const char* className = nullptr);
// Windows pid of the running process whose image is exactly path (any
// letter case); 0 when none.
DWORD FindProcessByImage(const std::string& path);
// The control that has the keyboard focus in the thread owning hwnd.
HWND FocusOf(HWND hwnd);

// ---- Message boxes (top-level "#32770" windows) ---------------------------

std::vector<HWND> MessageBoxes(DWORD pid);  // visible ones only
// Waits for a visible message box of pid; nullptr on timeout.
HWND WaitForMessageBox(DWORD pid, DWORD timeoutMs = 5000);
std::string MessageBoxTitle(HWND box);
// The texts of its Static children that have text, joined with "\n".
std::string MessageBoxText(HWND box);
// Presses the button with this id (IDOK, IDYES, ...); true once the box is gone.
bool PressButton(HWND box, int id, DWORD timeoutMs = 5000);
inline bool PressOk(HWND box) { return PressButton(box, IDOK); }

// ---- Popup menus -----------------------------------------------------------

// The visible popup menu ("#32768") of process pid, if any. Drive it with
// PressKey (VK_DOWN, VK_RETURN, ...). Keys reach it only if the program made
// its window the foreground one before opening it, as Windows requires too
// (BringToFront(menu) would force it, hiding that mistake).
HWND OpenMenu(DWORD pid);
HWND WaitForMenu(DWORD pid, DWORD timeoutMs = 5000);

// ---- The alarm's notice ----------------------------------------------------

// The notice window of process pid, the top-level window named "frmNotice",
// shown or not; nullptr when the program has made none.
HWND FindNotice(DWORD pid);
// Waits for the notice of pid to be shown; nullptr on timeout.
HWND WaitForNotice(DWORD pid, DWORD timeoutMs = 5000);
// What the notice shows and is, read from outside: its controls by name
// ("lbNotice", "btnStop", "btnSnooze"), the captions as the buttons hold
// them ("&Snooze"), its extended styles and owner.
struct NoticeView {
  bool visible;
  bool topmost;    // WS_EX_TOPMOST
  bool appWindow;  // WS_EX_APPWINDOW: a taskbar button, also while owned
  HWND owner;      // GW_OWNER: none, so no hidden or disabled window holds it
  std::string title, text, stop, snooze;
  HWND stopButton, snoozeButton;
  bool stopIsDefault;  // BS_DEFPUSHBUTTON: what Enter presses while it has the focus
};
NoticeView ReadNotice(HWND notice);

// ---- Real input (SendInput, as if from the mouse and keyboard) ------------

// Makes hwnd's top-level window the foreground window, the one that gets
// the keys. Wine lets any process do this.
bool BringToFront(HWND hwnd);
// Moves the pointer to a screen position and clicks there.
void ClickAt(POINT screen, bool rightButton = false);
// Clicks the centre of hwnd (after bringing its window to the front).
void Click(HWND hwnd, bool rightButton = false);
// Presses and releases a virtual key, holding the given modifier keys
// (e.g. {VK_CONTROL}) meanwhile.
void PressKey(WORD vk, const std::vector<WORD>& modifiers = {});
// Types text into whatever has the keyboard focus.
void TypeText(const std::string& text);
// Types one character of any script, as a keyboard layout or an input method
// gives one: a WM_CHAR of its UTF-16 code, made from the input itself.
void TypeCharacter(wchar_t character);

// ---- Tray ------------------------------------------------------------------

struct TrayIcon {
  RECT rect;        // screen coordinates
  std::string tip;  // tooltip text
};
// Icons shown in the notification area of the desktop's taskbar, right to left.
std::vector<TrayIcon> TrayIcons();
// How many icons whose tooltip contains tipPart are shown, told apart by
// their place (TrayIcons keeps one icon of each tooltip).
int CountTrayIcons(const std::string& tipPart);
// Waits for a shown tray icon whose tooltip contains tipPart ("" = any).
bool WaitForTrayIcon(const std::string& tipPart, TrayIcon* found, DWORD timeoutMs = 5000);
// Clicks the icon; false if there is none.
bool ClickTrayIcon(const std::string& tipPart, bool rightButton = false);

// ---- The program under test ------------------------------------------------

class AppUnderTest {
 public:
  struct Options {
    std::string exePath;  // the program: a Windows path, or a Linux one ("/...", seen through Z:)
    // Files written into the program folder before start: relative path
    // (e.g. "Lang\\English.ini") and content.
    std::vector<std::pair<std::string, std::string>> files;
    std::string args;  // command line after the program name
    // Local wall-clock time the program starts at, "YYYY-MM-DD hh:mm:ss",
    // the seconds optionally with a fraction ("...:58.250"); empty keeps the
    // real clock. Needs libfaketime (see app_under_test.cpp).
    std::string clockStart;
    // With clockStart: the clock can be moved while the program runs (SetClock).
    bool movableClock = false;
    // The class of the main window the start waits for; empty: the start
    // waits for the process only, for a program without a window.
    std::string mainWindowClass = "TForm1";
    // The start also waits for the main window to show, looking every
    // millisecond, so that StartUpMs() times the start to a visible window.
    bool waitVisible = false;
    DWORD startTimeoutMs = 20000;
  };

  // Starts the program and waits for its main window; throws
  // std::runtime_error if it cannot.
  explicit AppUnderTest(const Options& options);
  // Ends the program. If it had already ended by a crash, tells onCrash first.
  ~AppUnderTest();
  AppUnderTest(const AppUnderTest&) = delete;
  AppUnderTest& operator=(const AppUnderTest&) = delete;

  // Called with "<exe>: crashed ..." when a program under test turns out to
  // have crashed; the end-to-end tests make it a failure of the test.
  static void (*onCrash)(const std::string& description);

  HANDLE Process() const { return process_; }
  DWORD Pid() const { return pid_; }
  const std::string& Folder() const { return folder_; }  // ends without '\'
  HWND MainWindow() const { return main_; }
  // Milliseconds from just before the process was created to the end of the
  // start's wait (the main window found, or seen visible).
  double StartUpMs() const { return startUpMs_; }
  // Real milliseconds the program's clock is ahead (negative: behind).
  long long ClockOffsetMs() const { return clockOffsetMs_; }
  // Moves a movable clock to the local time "YYYY-MM-DD hh:mm:ss", as if the
  // user set it: the program reads the new time from its next look at the
  // clock on (no message reaches it).
  void SetClock(const std::string& when);

  bool Running() const;
  // Waits for the process to end by itself; false on timeout.
  bool WaitForExit(DWORD timeoutMs, DWORD* exitCode = nullptr);
  std::string Path(const std::string& relative) const;  // Folder() + "\\" + relative
  bool HasFile(const std::string& relative) const;
  std::string ReadFile(const std::string& relative) const;  // "" if missing
  void WriteFile(const std::string& relative, const std::string& content) const;

 private:
  std::string exePath_, folder_, workDir_;
  std::string clockFile_;  // a movable clock's libfaketime file (Linux path)
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  HWND main_ = nullptr;
  long long clockOffsetMs_ = 0;
  double startUpMs_ = 0;
};

// What an exit code says of a crash: "" if none, else "crashed with
// exception c0000005" and what the code means under qemu.
std::string CrashDescription(DWORD exitCode);

// Local time of the program's clock now (real time shifted by the offset).
SYSTEMTIME AppLocalTime(const AppUnderTest& app);

}  // namespace e2e
