// The narrow interface between the component layer and the one backend linked
// into a build: platform/win32 (the real program) or platform/sim (tests).
// Components call down through these functions; a backend reports user input
// back by calling the components' Native* methods.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/utf8.h"

class TControl;
class TForm;
class TTimer;
class TCoolTrayIcon;
class TMediaPlayer;
class TMenuItem;
class TNotice;
struct TNoticeTexts;

namespace native {

using Handle = void*;

// Windows' own numbers that the program and both backends use, named once;
// the Windows backend checks each against the system headers.
constexpr uintptr_t kMciNotifySuccessful = 1;      // MCI_NOTIFY_SUCCESSFUL
constexpr uintptr_t kMciNotifySuperseded = 2;      // MCI_NOTIFY_SUPERSEDED
constexpr uintptr_t kMciNotifyAborted = 4;         // MCI_NOTIFY_ABORTED
constexpr uintptr_t kMciNotifyFailure = 8;         // MCI_NOTIFY_FAILURE
constexpr uint32_t kTokenAdjustPrivileges = 0x20;  // TOKEN_ADJUST_PRIVILEGES
constexpr uint32_t kTokenQuery = 0x8;              // TOKEN_QUERY
constexpr uint32_t kPrivilegeEnabled = 2;          // SE_PRIVILEGE_ENABLED
constexpr uint32_t kPlatformNT = 2;                // VER_PLATFORM_WIN32_NT
constexpr uint32_t kExitShutdown = 1;              // EWX_SHUTDOWN
constexpr uint32_t kExitReboot = 2;                // EWX_REBOOT
constexpr uint32_t kExitPowerOff = 8;              // EWX_POWEROFF
constexpr uint32_t kExitForceIfHung = 0x10;        // EWX_FORCEIFHUNG
constexpr uint32_t kReasonMajorApplication = 0x00040000;  // SHTDN_REASON_MAJOR_APPLICATION
constexpr uint32_t kReasonFlagPlanned = 0x80000000;       // SHTDN_REASON_FLAG_PLANNED
constexpr int kShowNormal = 1;                     // SW_SHOWNORMAL
constexpr uint32_t kSystemRequired = 0x1;          // ES_SYSTEM_REQUIRED
constexpr uint32_t kDisplayRequired = 0x2;         // ES_DISPLAY_REQUIRED
constexpr uint32_t kContinuous = 0x80000000;       // ES_CONTINUOUS
// What the notification area reports about the icon: the mouse on it, and,
// once the icon has declared version 4, the keyboard too.
constexpr uint32_t kWmContextMenu = 0x007B;    // WM_CONTEXTMENU: the menu key, Shift+F10
constexpr uint32_t kWmMouseMove = 0x0200;      // WM_MOUSEMOVE
constexpr uint32_t kWmLButtonDown = 0x0201;    // WM_LBUTTONDOWN
constexpr uint32_t kWmLButtonUp = 0x0202;      // WM_LBUTTONUP
constexpr uint32_t kWmLButtonDblClk = 0x0203;  // WM_LBUTTONDBLCLK
constexpr uint32_t kWmRButtonDown = 0x0204;    // WM_RBUTTONDOWN
constexpr uint32_t kWmRButtonUp = 0x0205;      // WM_RBUTTONUP
constexpr uint32_t kWmRButtonDblClk = 0x0206;  // WM_RBUTTONDBLCLK
constexpr uint32_t kNinSelect = 0x0400;        // NIN_SELECT: Enter on an icon the mouse chose
constexpr uint32_t kNinKeySelect = 0x0401;     // NIN_KEYSELECT: Enter or Space on the icon
constexpr uint16_t kVkReturn = 0x0D;  // VK_RETURN: Enter
constexpr uint16_t kVkEscape = 0x1B;  // VK_ESCAPE: Esc
// The UI state of a window tree (WM_CHANGEUISTATE, WM_QUERYUISTATE).
constexpr uint32_t kUiHideFocus = 0x1;  // UISF_HIDEFOCUS: no focus rectangles
constexpr uint32_t kUiHideAccel = 0x2;  // UISF_HIDEACCEL: no underlined access keys

struct Point {  // on the screen, in pixels
  int x, y;
  bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};

constexpr int kDefaultDpi = 96;                    // USER_DEFAULT_SCREEN_DPI

// The system colours the controls are drawn in, by their GetSysColor index.
enum class SysColor { Window = 5, WindowText = 8, ButtonFace = 15, GrayText = 17, ButtonText = 18 };
struct Colors {
  SysColor text, back;
};

enum class Kind { Form, GroupBox, Label, Edit, CheckBox, Button, MediaPlayer };

// What a native window is made from.
struct WindowSpec {
  Kind kind;
  std::string className;         // forms and the player: the native class to register
  std::string name;              // visible from outside the process, for tests and accessibility
  int left, top, width, height;  // a form's width and height are its client size
  std::string text;
  bool bold = false;
  bool enabled = true;
  bool visible = true;
  int maxLength = 0;      // edits only; 0 means no limit
  std::string fitText{};  // edits: a text that must show whole at every pixel density
  std::string fontName;   // forms: the font of the window and its controls
  int fontHeight = 0;     // forms: in pixels at 96 pixels per inch
};

// ---- the backend's life
// Startup makes what the backend holds for the whole run (the sim: its world,
// unless a test has made it already); Shutdown frees it, once every window is
// gone. The program calls each once; tests, once per test.
void Startup();
void Shutdown();

// ---- windows and controls
// A native window is made at the place and size its spec gives; the component
// layer then lays it out at its window's pixel density (SetBounds, SetFont).
Handle CreateWindowFor(TControl& control, Handle parent, const WindowSpec& spec);
void DestroyNativeWindow(Handle window);
void SetText(Handle window, const std::string& text);
void SetChecked(Handle window, bool checked);
void SetEnabled(Handle window, bool enabled);
void FocusWindow(Handle window);
// The keyboard moved the focus: the window's tree shows its focus rectangles
// from now on, as a dialog does after the first Tab (WM_CHANGEUISTATE).
void ShowFocusCues(Handle form);
// The name a screen reader says for the control, instead of the one Windows
// finds for it (an edit's: the label before it).
void SetAccessibleName(Handle window, const std::string& name);
void SelectAll(Handle edit);
bool MouseButtonDown();  // is a mouse button held while the focus moves?

// ---- layout, in pixels at the window's own density
struct Rect {
  int left, top, width, height;
  bool operator==(const Rect&) const = default;
};
int WindowDpi(Handle form);  // pixels per inch of the monitor the window is on
// A control's place in its parent's client area; a form's outer rectangle on
// the screen.
void SetBounds(Handle window, const Rect& bounds);
struct Size {
  int width, height;
  bool operator==(const Size&) const = default;
};
// A form's client area, inside the frame of that density, the window moved in
// as far as needed to stay whole on its monitor's work area.
void SetClientSize(Handle form, int width, int height, int dpi);
// A form's outer rectangle on the screen.
Rect FormBounds(Handle form);
// The monitor a form lies on most, or the nearest one when it lies on none
// (MonitorFromWindow): its work area on the screen, and its density now.
struct Screen {
  Rect work;
  int dpi;
};
Screen ScreenOf(Handle form);
Screen PrimaryScreen();  // the primary monitor's
void SetFont(Handle window, const std::string& face, int pixelHeight, bool bold);
int TextWidth(Handle window, const std::string& text);  // in the window's font
int EditBorders(Handle edit);                           // left and right together
void SetEditMargins(Handle edit, int pixels);           // left and right each

enum class Show { Hide, Normal, Minimized };
void ShowForm(Handle form, Show how);
bool IsMinimized(Handle form);
bool IsActiveWindow(Handle form);  // the active window of the program, hidden or not
void BringToFront(Handle form);
bool StartedMinimized();  // the show state the process was started with

// Does a window of this program have the foreground?
bool ProgramIsForeground();

// ---- the alarm's notice (platform/notice.h): a top-level window of the
// program's own, owned by no window, above the others (top-most), with a
// taskbar button of its own; a message and two buttons, Stop (the default)
// and Snooze. Its window and the component's Native* calls see to the
// keyboard, as no dialog's loop does.
Handle NoticeCreate(TNotice& notice);
void NoticeDestroy(Handle notice);
void NoticeSetTexts(Handle notice, const TNoticeTexts& texts);
// Gives the message and the buttons fonts of these pixel heights, and
// measures the texts in them: the message, every line of it; each button's
// caption, its '&' marks taken out.
struct NoticeMeasures {
  Size text;
  int stop, snooze;
};
NoticeMeasures NoticeSetFonts(Handle notice, const std::string& face, int textHeight,
                              int buttonHeight);
// The places of the controls in the client area, and its size.
struct NoticePlaces {
  Rect text, stop, snooze;
  Size client;
};
// Sizes the notice's client area in the frame of that density and places its
// controls; the window goes to the middle of the work area (centre), or stays
// where it is, moved in as far as needed to lie wholly on it.
void NoticeLayOut(Handle notice, const NoticePlaces& places, int dpi, const Rect& work,
                  bool centre);
// Shows it above the other windows with Stop focused and asks for the
// foreground. Windows gives none to a program in the background: then its
// taskbar button flashes until it comes to the foreground or is hidden.
void NoticeShow(Handle notice);
void NoticeHide(Handle notice);

// ---- modal boxes; each runs a nested message loop
// A box that must be seen while the program is in the background (the user
// is elsewhere, or the window is hidden in the tray) is shown above every
// other window and asks for the foreground.
void ShowMessageBox(Handle owner, const std::string& text, const std::string& title, bool error,
                    bool topmost);

// The dialog works in Unicode, so that the user can choose a file whatever
// letters its path has.
struct OpenFileArgs {
  Handle owner = nullptr;
  Utf8 title;
  Utf8 filter;          // "description|patterns|..." as the program writes it
  int filterIndex = 1;  // one-based; in: entry to select, out: entry in use at OK
  Utf8 initialDir;
  Utf8 fileName;  // in: initial name, out: full path chosen at OK
};
bool OpenFileDialog(OpenFileArgs& args);  // true on OK

// ---- the test build's trace: "StartUp <phase>" at each step of the start,
// so the benchmark sees where the time goes. Nothing in any other build.
void NoteStartUp(const char* phase);
// "Notice answered stop" or "... snooze": the user answered the alarm's notice.
void NoteNoticeAnswer(bool snooze);

// ---- message loop
void RunMessageLoop();  // returns after QuitMessageLoop
// Does what the loop does with the messages waiting now, then returns; false
// once the loop has been asked to end. For tests, between two user actions.
bool ProcessMessages();
void QuitMessageLoop();
// Runs call at the top level of the message loop, once no handler is running
// (also none that waits in a modal box).
void PostDeferred(std::function<void()> call);

// ---- timers
Handle StartTimer(TTimer& timer, unsigned milliseconds);
void StopTimer(Handle timer);

struct SystemTime;

// ---- waking the computer from sleep: a timer that wakes it at a moment of
// local time, the start of hour:minute daysAhead days after the date of today
// (a reading of LocalTime). Waking is all it does; where Windows cannot wake
// for us, setting it does nothing.
Handle WakeTimerCreate();
// Due minutesAhead minutes after the start of now's minute, in local time.
void WakeTimerSet(Handle timer, const SystemTime& now, int minutesAhead);
void WakeTimerCancel(Handle timer);
void WakeTimerDestroy(Handle timer);

// ---- keeping the computer awake: SetThreadExecutionState's flags. Without
// kContinuous the idle timers are reset once; with it the state holds until
// the next call.
void SetExecutionState(uint32_t flags);

// ---- one program per folder: a mutex named after the program folder's
// identity marks the folder's running program, and the title of its tray
// icon's window, the same name, lets another start find it.
enum class MutexHold {
  Ours,         // nobody held it, or the program that did has ended
  Another,      // a running program holds it; also when it may not be opened
  Unavailable,  // Windows would make no such mutex: nobody can claim the folder
};
// The first call makes or opens the named mutex, asking to own it; later
// calls try again.
MutexHold HoldFolderMutex(const std::string& name);
enum class ShowAsk {
  Asked,     // the running program has been asked to show its window
  NoWindow,  // it has no tray icon window (yet, or any more)
  Refused,   // its window did not take the request
};
// Finds the tray icon window of that title, lets its program take the
// foreground and asks it to show its window.
ShowAsk AskFolderProgramToShow(const std::string& windowTitle);
void Pause(unsigned milliseconds);  // this process waits; the others run on

// ---- tray
// The icon's own hidden message window, whose title another start of the
// program from the same folder finds (AskFolderProgramToShow). It takes the
// shell's "TaskbarCreated" and that request from programs of lower integrity
// too, as when this one was started as administrator.
Handle TrayCreate(TCoolTrayIcon& icon, const std::string& title);
// Adds the icon and declares that it takes the notification area's version 4
// messages (the keyboard's among them), or updates the icon. Its image is
// the small icon's size at the density of the notification area now.
bool TrayShow(Handle tray, const std::string& hint);
// Did the notification area take version 4 when the icon was last added?
bool TrayVersion4(Handle tray);
void TrayRemove(Handle tray);
void TrayDestroy(Handle tray);
// Brings the application to the foreground and shows the menu at a point, or
// at the pointer when at is null; returns the chosen item, or nullptr.
TMenuItem* ShowTrayMenu(Handle tray, TMenuItem& items, const Point* at);
// A menu left without a choice gives the keyboard focus back to the
// notification area, unless the user went to another window meanwhile.
void TrayReturnFocus(Handle tray);

// ---- media control interface (MCI); results are MCI error codes, 0 is success.
// The player's own hidden window receives the notifications.
enum class MciItem { Position, Length };
uint32_t MciOpen(Handle notifyWindow, const std::string& element, uint32_t& deviceId);
uint32_t MciClose(Handle notifyWindow, uint32_t deviceId);
uint32_t MciStop(Handle notifyWindow, uint32_t deviceId);
uint32_t MciSeekToStart(Handle notifyWindow, uint32_t deviceId);
uint32_t MciPlay(Handle notifyWindow, uint32_t deviceId, bool notify);
uint32_t MciStatus(Handle notifyWindow, uint32_t deviceId, MciItem item, uint32_t& value);
std::string MciErrorText(uint32_t error);  // empty when MCI has no text

// ---- profile (INI) files
std::string IniRead(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& fallback);
bool IniWrite(const std::string& path, const std::string& section, const std::string& key,
              const std::string& value);

// ---- files and folders. A std::string path is in the ANSI code page; a Utf8
// one is Unicode, Windows' own UTF-16 spelling of a name, which every path
// has whatever its letters.
Utf8 ProgramPath();                        // full path of the running program
bool FileExists(const std::string& path);  // a file, not a folder
bool DirectoryExists(const std::string& path);
Utf8 GetCurrentDir();
bool SetCurrentDir(const std::string& path);
// The names of a folder's entries that match a wildcard (every attribute),
// each by its real name: the wide listing, whose names no code page spoils.
std::vector<Utf8> FindFiles(const Utf8& pattern);
// A path with each part that has a short (8.3) name spelled by it, the
// others as they are; empty when the path does not exist.
Utf8 ShortPathName(const Utf8& path);
// A folder as its volume knows it, the same by whatever path it is reached:
// its short name, another letter case, a substitute or network drive, a
// network path, a junction. The volume's serial number and the folder's file
// id there: 64 and 128 bits where Windows has them (FILE_ID_INFO), else the
// 32-bit serial and the 64-bit file index, the rest zero. False when the
// folder cannot be opened.
struct FolderIdentity {
  uint64_t volumeSerial;
  uint64_t fileIdLow, fileIdHigh;
};
bool IdentifyFolder(const Utf8& path, FolderIdentity& identity);

// ---- the ANSI code page
// A Unicode text in the ANSI code page; false when the code page lacks one of
// its letters, which no near letter stands in for.
bool UnicodeToAnsi(const Utf8& text, std::string& ansi);
Utf8 AnsiToUnicode(const std::string& ansi);
// Does this byte begin a double-byte letter of the ANSI code page? The byte
// after it belongs to the letter, even when it is 0x5C, the code of '\\'.
bool IsLeadByte(unsigned char byte);

// ---- time, shell and session
struct SystemTime {
  uint16_t hour, minute, second, milliseconds;
  uint16_t year = 0, month = 0, day = 0;  // the date, month and day from 1
  // The same moment's minute in UTC, counted from 1601: a local minute that
  // comes twice (daylight saving time ends) is two UTC minutes.
  int64_t utcMinute = 0;
};
SystemTime LocalTime();
// The shell's verb on a file, on a thread of its own: the shell may put a
// window of its own in between and wait for it (the consent prompt, the
// downloaded-file warning, a choice of program for the file's type), and the
// program must go on meanwhile. done runs on the program's thread, from
// whichever message loop runs then, a modal box's too, once the shell has
// answered: with 0 when it started the file, else the system's error code.
void ShellLaunch(Handle owner, const std::string& verb, const std::string& file,
                 const char* parameters, const std::string& directory, int showCommand,
                 std::function<void(uint32_t error)> done);
Handle DesktopWindow();
// The system's own text for an error code, in the language of the user's
// Windows and the ANSI code page, without a line end.
std::string SystemErrorText(uint32_t error);

struct Luid {
  uint32_t lowPart;
  int32_t highPart;
};
struct TokenPrivileges {  // the layout of TOKEN_PRIVILEGES with one entry
  uint32_t privilegeCount;
  Luid luid;
  uint32_t attributes;
};
struct OsVersionInfo {  // the layout of OSVERSIONINFOA
  uint32_t size, majorVersion, minorVersion, buildNumber, platformId;
  char servicePack[128];
};
bool QueryVersion(OsVersionInfo& info);
bool OpenOwnToken(uint32_t access, Handle& token);  // of the current process
bool LookupPrivilege(const char* systemName, const std::string& name, Luid& luid);
bool AdjustPrivileges(Handle token, bool disableAll, const TokenPrivileges& newState,
                      uint32_t bufferLength, TokenPrivileges* previousState,
                      uint32_t* returnLength);
void CloseKernelHandle(Handle handle);
// ExitWindowsEx: 0 when Windows took the request, else the system's error code.
uint32_t RequestExitWindows(uint32_t flags, uint32_t reason);

}  // namespace native
