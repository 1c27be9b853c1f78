// The headless backend's controls for tests: a virtual clock, a scripted user,
// answers to modal boxes and menus, and records of what the program asked of
// the system. Everything is deterministic; sim::Reset() starts a fresh world.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/native.h"

class TControl;
class TEdit;
class TForm;
class TMenuItem;
class TTimer;

namespace sim {

// ---- the world
// A fresh world (native::Shutdown, then native::Startup): a new temp root,
// 2026-12-17 12:00:00.000, no windows, empty records, default answers.
void Reset();
std::string Root();  // the host folder that stands for the Windows drives
// Windows paths here are Unicode (Utf8): the names Windows keeps. The
// program's own calls spell paths in the ANSI code page, Windows-1252 (Western
// European) unless a test sets 932 (Japanese, double-byte); a name with a
// letter it lacks they reach by its short name, which each name that is no
// 8.3 name gets when it is made.
// 1252, one of the double-byte ones: 932 (Japanese), 936 (Simplified
// Chinese), 949 (Korean), 950 (Traditional Chinese), or 65001, UTF-8 (the
// option "Use Unicode UTF-8 for worldwide language support"); until the
// next Reset.
void SetCodePage(int codePage);
// "X:\a\b" -> <root>/X/a/b, each part found whatever its letter case.
std::string HostPath(const Utf8& windowsPath);
void WriteFile(const Utf8& windowsPath, const std::string& bytes);  // makes the folders
std::string ReadFile(const Utf8& windowsPath);                      // "" when missing
void MakeDir(const Utf8& windowsPath);
void SetReadOnly(const Utf8& windowsPath, bool readOnly);  // profile writes are refused
// Every profile read and write, in order, with the path as the program spelt
// it: "read C:\Destolo\opzioni.ini [Destolo] Language",
// "write C:\Destolo\opzioni.ini [Destolo] Sound file=C:\a.wav".
const std::vector<std::string>& ProfileCalls();
void SetProgramPath(const Utf8& path);    // default "C:\Destolo\Destolo.exe"
void SetCurrentFolder(const Utf8& path);  // the folder the program is started in
// The volume of this drive keeps no short names: names made on it from now on
// get none (as after "fsutil 8dot3name set D: 1").
void KeepNoShortNames(char drive);
// The drive's file system gives every folder the file id zero, as some
// network shares do ("FILE_ID_INFO": "Support for file IDs is file
// system-specific").
void GiveNoFileIds(char drive);
// Another name of a folder: a substitute drive ("S:", as "subst S: C:\Tools"
// makes), a network share of it ("\\SERVER\share"), or a drive mapped to a
// share ("N:" for "\\SERVER\share"). Paths that begin with it lead there.
void Alias(const Utf8& name, const Utf8& folder);
// A junction at link that leads to folder ("mklink /J").
void MakeJunction(const Utf8& link, const Utf8& folder);

// ---- time: a wall clock with a date; Advance runs every due tick, media end
// and queued call in time order, queued calls first.
void SetTime(int hour, int minute, int second, int milliseconds = 0);  // same date; runs nothing
void MoveDate(int days);  // the same time of day that many days on; runs nothing
void Advance(uint32_t milliseconds);
void AdvanceTo(int hour, int minute, int second = 0);  // forward to that time of day
void RunPending();                                     // queued calls only; time stands still
bool QuitRequested();

// ---- sleep and clock changes
struct WakeTime {
  int daysAhead, hour, minute;  // as the program set it
  bool operator==(const WakeTime& other) const {
    return daysAhead == other.daysAhead && hour == other.hour && minute == other.minute;
  }
};
// The wake timer that is armed, as the program last set it; none when it was
// cancelled or never set.
std::optional<WakeTime> ArmedWakeTimer();
// The computer sleeps for up to milliseconds: the clock moves on and nothing
// runs. An armed wake timer that comes due meanwhile wakes it at its time,
// unattended (see below); otherwise the user wakes it at the end. Either way
// the resume takes ResumeDelay, then every window hears of it. Returns how
// long it slept, the resume included.
uint32_t Sleep(uint32_t milliseconds);
void SetResumeDelay(uint32_t milliseconds);  // default 0
// The user sets the clock to another time of day; every window hears of it.
void ChangeClock(int hour, int minute, int second);
void MoveClock(int64_t milliseconds);  // the same, forward or back by that much, across days
// The clock moves on by this much while it is read, as real time passes
// between two readings.
void SetClockReadStep(uint32_t milliseconds);
// The time service corrects the clock by this much and tells no window, as
// it does with small corrections, which it slews in (SetSystemTimeAdjustment):
// timers keep their pace, the time of day moves.
void AdjustClock(int64_t milliseconds);
// Daylight saving time begins (an hour forward) or ends (back): the local
// time moves, UTC does not, and no window is told; the program sees it at
// its next reading of the clock.
void ShiftDaylightSaving(int64_t milliseconds);

// ---- timers. Windows checks its timers on the system clock's ticks, 64 a
// second unless a program asks for more (timeBeginPeriod): a timer expires
// on the first tick at or after its time-out ends, never before ("About
// Timers": a timer's accuracy depends on the system clock rate), and its next
// period runs from that tick. A time-out under 10 ms is 10 ms
// (USER_TIMER_MINIMUM, SetTimer). The ticks count from Reset.
void SetTimerResolution(uint32_t microseconds);  // default 15625
int TimerStarts(const TTimer& timer);            // its native timers set (SetTimer)

// ---- staying awake. A computer that a timer woke, with nobody there, sleeps
// again after two minutes with its display off, unless a program needs the
// system (SetThreadExecutionState); any input from the scripted user (a click,
// a key, closing a box) means somebody is there.
const std::vector<uint32_t>& ExecutionStates();  // every request, in order
bool SystemHeld();                               // a continuous request for the system is in force
bool DisplayHeld();
bool Asleep();  // it went to sleep again by itself and nothing woke it yet
bool DisplayOn();
int SleptAgain();  // how often an unattended wake ended in sleep

// ---- native windows, one node each
struct Node {
  uintptr_t id = 0;
  native::Kind kind = native::Kind::Form;
  std::string name;
  TControl* control = nullptr;
  uintptr_t parent = 0;  // 0: a top-level window
  std::string text;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  bool minimized = false;
  int maxLength = 0;
  int selStart = 0, selLength = 0;  // edits; the caret is at selStart + selLength
  int broughtToFront = 0;           // forms
  // A control: its place in its parent's client area; a form: its outer
  // rectangle on the screen, and its client size.
  native::Rect bounds{};
  int clientWidth = 0, clientHeight = 0;
  int dpi = 0;  // forms: the density Windows last gave the window
  int fontHeight = 0;  // pixels; 0: the system font, never set
  bool bold = false;
  int margins = 0;  // edits: left and right each
  uint32_t uiState = 0;             // native::kUiHideFocus, kUiHideAccel
  // Set by the program by dynamic annotation, under each identifier; empty: none.
  std::string accessibleName;  // PROPID_ACC_NAME, which Microsoft Active Accessibility reads
  std::string automationName;  // Name_Property_GUID, which UI Automation (Narrator) reads
};
const Node* NodeOf(const TControl& control);  // null once its window is gone
// What a screen reader says for the control: the name the program set for
// it under the identifier its interface reads ("Using Direct Annotation"),
// else a label's, button's or check box's own text, and an edit's the text
// of the first label before it in the stacking order (Microsoft: "Providing
// the Name Property"). Empty: no name.
enum class Reader { ActiveAccessibility, UiAutomation };
std::string AccessibleName(const TControl& control, Reader reader = Reader::ActiveAccessibility);
// WM_QUERYUISTATE: the UI state of the control's window. Windows starts a
// window with focus rectangles and access keys hidden, as long as the
// keyboard has not been used on it (the system's default), and a child
// window takes its parent's state.
uint32_t UiState(const TControl& control);
// The focused control draws its focus rectangle: a button or check box whose
// UI state shows focus cues. An edit shows its caret whatever the state.
bool FocusRectangleShown();
// What the program holds of the system now: windows (the tray icons' own
// included), timers and open media devices.
struct Holdings {
  size_t windows, timers, devices;
  bool operator==(const Holdings& other) const {
    return windows == other.windows && timers == other.timers && devices == other.devices;
  }
};
Holdings Held();
TControl* Find(const std::string& name);  // the first live window of that name

// ---- monitors, pixel densities and colours
// Side by side from the left, top edges at 0, each with its pixel density
// and a taskbar along its bottom (the work area is the rest); the first one
// is the primary and holds the windows when they are made. Default: one
// 1920 x 1080 monitor at 96 pixels per inch, no taskbar.
struct Monitor {
  int width, height, dpi;
  int taskbar = 0;  // its height
};
void SetMonitors(const std::vector<Monitor>& monitors);  // before the program starts
// A window belongs to the monitor its rectangle overlaps most, or, on none,
// to the nearest one (MonitorFromWindow). A window that Windows moves or
// sizes (SetWindowPos, a drag) onto a monitor of another density than its
// own first hears WM_GETDPISCALEDSIZE, then WM_DPICHANGED suggesting its new
// place with the size it answered, or without an answer its outer size
// scaled linearly, frame and caption included ("WM_GETDPISCALEDSIZE",
// "WM_DPICHANGED").
//
// The user drags the window so that its outer top-left corner lands at
// (left, top) on the screen.
void DragWindow(TForm& form, int left, int top);
// Monitors plugged in or out, another resolution or taskbar: Windows moves
// no window, hidden or shown; every top-level window hears WM_DISPLAYCHANGE,
// and WM_SETTINGCHANGE (SPI_SETWORKAREA) when a work area changed.
void ChangeDisplays(const std::vector<Monitor>& monitors);
// The user sets the scale of a monitor: each top-level window on it, shown
// or hidden, hears of its new density as above, at its place; the
// notification area's icons are on the primary's.
void SetScale(size_t monitor, int dpi);
// The size of the program's tray icon's image, in pixels: 0 while none is there.
int TrayIconSize();
// The colour scheme: the RGB value (0x00BBGGRR) of a system colour.
void SetSysColor(native::SysColor color, uint32_t rgb);
uint32_t SysColor(native::SysColor color);
// The width of a text in a window's font, as the sim draws it.
int TextWidthIn(const TControl& control, const std::string& text);
// How wide a form's frame is at a density: left and right together, and how
// high: caption and borders together.
native::Rect FrameAt(int dpi);

// ---- the scripted user
// A mouse click: the window is activated, the control takes the focus if it
// can, and a button or check box that really got it is clicked. Nothing happens
// on a hidden or minimised window, or one a modal box disables.
void Click(TControl& control);
void ClickInto(TEdit& edit, int caret);           // focus as Click, then the caret, no selection
void Select(TEdit& edit, int start, int length);  // the user drags over part of the text
// Each character to the focused control: key-down, character, then the edit
// applies it. '\t' presses Tab, '\r' Enter; ' ' on a button or check box clicks it.
void Type(const std::string& text);
// Letters of any script, each one UTF-16 unit, to the focused edit as text
// that no key makes comes (an input method, SendInput with KEYEVENTF_UNICODE):
// key-down VK_PACKET for a letter outside ASCII, then WM_CHAR with the UTF-16
// unit to the edit's Unicode subclass. The program's key filter hears the
// letter as the ANSI code page spells it, as an ANSI window would: a letter
// the code page lacks as '?' (WideCharToMultiByte, WC_NO_BEST_FIT_CHARS), one
// of several bytes byte by byte; the edit's text, read in the code page, then
// has the same spelling.
void TypeUnicode(const Utf8& text);
// VK_TAB moves the focus; VK_SPACE clicks a focused button or check box
// (Windows' own handling), Enter ('\r' typed) only what the program does; other
// keys reach an edit's key-down (Delete, Home and End then edit like Windows).
void PressKey(uint16_t virtualKey, bool shift = false);
void Paste(const std::string& text);  // into the focused edit: first line, cut to fit

struct Range {
  int start, length;
  bool operator==(const Range& other) const {
    return start == other.start && length == other.length;
  }
};
TControl* Focused();  // the control with the native focus, or null
TForm* ActiveForm();  // the active window when it is a form of the program, or null
// The user turns to another program's window: it takes the foreground, and
// Windows lets no program take it back unless the user clicks one of its windows.
void SwitchToAnotherProgram();
Range Selection(TEdit& edit);
bool IsVisible(TForm& form);
void SetStartedMinimized(bool minimized);

// ---- modal boxes: each handler runs while its box is open, then the box closes.
struct Box {
  std::string title, text;
  bool error;
  native::Handle owner;
  bool topmost;  // above every window, asking for the foreground
};
void OnBox(std::function<void(const Box&)> handler);  // default: close at once
const std::vector<Box>& Boxes();                      // every box shown, in order
int OpenBoxes();                                      // modal boxes and dialogs open now
// Answers the open dialog: may set fileName and filterIndex; true is OK. Default: Cancel.
void OnFileDialog(std::function<bool(native::OpenFileArgs&)> handler);
const std::vector<native::OpenFileArgs>& FileDialogs();  // the arguments each was opened with

// ---- the alarm's notice: a top-level window owned by no window, top-most,
// with a taskbar button. Shown while the program may take the foreground, it
// becomes the active window with Stop focused; otherwise Windows keeps it
// behind the foreground window and its taskbar button flashes
// ("FlashWindowEx", FLASHW_TIMERNOFG) until it comes to the foreground.
struct NoticeState {
  bool shown, topmost, taskbarButton, flashing, foreground;
  std::string title, text, stop, snooze;
  native::Rect bounds;  // its outer rectangle on the screen
  native::Size client;
  int dpi;              // the density Windows last gave the window
  std::string focused;  // "btnStop", "btnSnooze", or "" when neither has the focus
  // The message shows whole in its static text, and each caption within its
  // button's edges, in the fonts they have.
  bool textsWhole;
  uint32_t uiState;  // of the window: native::kUiHideFocus, kUiHideAccel
};
std::optional<NoticeState> Notice();  // the program's notice window, if made
int NoticesMade();                    // notice windows made since Reset
// The user turns to the notice: Alt+Tab, or a click on its taskbar button.
// It comes to the foreground and its button stops flashing. False when no
// notice is shown.
bool SwitchToNotice();
// A key on the notice, as Windows delivers it to the focused button (the
// notice's own window when neither has the focus): Tab moves the focus,
// Space is the button's own (BN_CLICKED), the access key is the letter its
// '&' marks, typed with Alt (WM_SYSCHAR) or alone (WM_CHAR); Alt+F4 asks the
// window to close. The keyboard reaches only the active window: false when
// the notice is not shown or not active. CloseButton is the mouse on the
// caption's close button, which activates it.
enum class NoticeKey { Enter, Space, Escape, Tab, AltAccessKey, AccessKey, CloseButton, AltF4 };
bool PressNoticeKey(NoticeKey key);
// A mouse click on Stop or Snooze: the notice is activated, the button takes
// the focus and is clicked. It works while a modal box of the program is
// open, as the box disables only its owner. False when no notice is shown.
bool ClickNoticeButton(bool snooze);

// ---- tray
bool TrayIconPresent();
std::string TrayHint();
// Chooses the item of the tray menu that is opened; default: none.
void OnMenu(std::function<TMenuItem*(TMenuItem& root)> handler);
int MenuOpened();
TMenuItem* FindItem(TMenuItem& root, const std::string& caption);  // searches submenus
// The user on the icon; false when no icon is there to click. The pointer
// goes onto the icon, then the buttons act; the icon hears what the
// notification area sends for them (its button messages, and with version 4
// NIN_SELECT after the left button's release, WM_CONTEXTMENU after the
// right one's).
bool ClickTray();
bool DoubleClickTray();
bool RightClickTray();
// The keyboard: Win+B and the arrow keys take the notification area's focus
// to the icon, and the taskbar takes the foreground.
bool FocusTrayIcon();
bool TrayIconFocused();                     // also again after NIM_SETFOCUS
enum class TrayKey { Enter, Space, Menu };  // Menu: the menu key, or Shift+F10
// A key on the focused icon. With version 4 the icon hears NIN_KEYSELECT
// (Enter, Space) or WM_CONTEXTMENU anchored at the icon; without it, the
// right button's press and release.
bool PressTrayKey(TrayKey key);
uint32_t LastTrayMessage();  // the last the notification area sent the icon, or 0
native::Point TrayIconPlace();
void MovePointer(native::Point to);
native::Point Pointer();
std::optional<native::Point> MenuOpenedAt();  // of the last tray menu opened
// An older Windows (before Vista) refuses NOTIFYICON_VERSION_4.
void RefuseTrayVersion4();
// false: no shell, the icons vanish and adding one fails; true again: the shell
// restarts and tells every tray window (TaskbarCreated).
void SetShellRunning(bool running);
// The taskbar refuses the next count adds, as one that is not ready yet at
// logon does; it announces nothing once it is ready (no TaskbarCreated).
void RefuseTrayAdds(int count);
// The taskbar, busy at logon, answers none of the next count adds in time:
// Shell_NotifyIcon fails with its time-out, yet the icon is added, with no
// version declared; the program's next NIM_MODIFY finds it.
void TimeOutTrayAdds(int count);
int TrayAdds();  // the program's attempts to add an icon, refused ones too
// Runs call once, inside the program's next call to the notification area:
// as the shell takes it, the program's thread handles what other processes
// send it meanwhile, the session-end query for one.
void DuringNextShellCall(std::function<void()> call);

// ---- processes: the program under test is one; a test starts others of the
// same program, from its folder or another.
// Runs body (the start of the program's entry) as a new process of the
// program at programPath, which the user started: it takes the foreground.
// While it pauses (native::Pause) the program under test runs on. When body
// returns the process ends, Windows abandons a mutex it held, and the program
// under test handles what it was posted meanwhile.
// elevated: the user started it as administrator.
void RunAnotherProcess(const Utf8& programPath, const std::function<void()>& body,
                       bool elevated = false);
// The program under test was started as administrator: its process is of
// high integrity, and the shell and the user's other programs are not.
void SetElevated(bool elevated);
// The program under test's message queue is full: whatever another process
// posts to it fails.
void FillMessageQueue();
// The program under test's process ends, its message loop and forms gone: a
// mutex it held is abandoned.
void EndProgramProcess();

// ---- media (MCI)
struct Device {
  uint32_t id;
  std::string file;
  bool playing;
  uint32_t position, length;  // milliseconds
};
std::vector<Device> Devices();                                          // the open devices
void SetSoundDuration(const Utf8& windowsPath, uint32_t milliseconds);  // default 3000
void RefusePlay(bool refuse);                                           // plays fail with error 263
// Every playing device fails, as one whose sound card went away: the play
// stops and a notified one reports MCI_NOTIFY_FAILURE ("MM_MCINOTIFY").
void FailPlaying();
int PlaysStarted(const Utf8& windowsPath);
// The open of this file fails with an MCI error from now on, as Windows 10's
// MPEG device fails many MP3 files with 277 (MCIERR_INTERNAL, "A problem
// occurred in initializing MCI").
void RefuseOpen(const Utf8& windowsPath, uint32_t error = 277);
int OpensAsked(const Utf8& windowsPath);  // MCI opens of this file, refused ones too

// ---- the output device, after the Core Audio pages: the default render
// device (IMMDeviceEnumerator::GetDefaultAudioEndpoint fails with E_NOTFOUND
// when there is none), its mute and master volume (IAudioEndpointVolume),
// and the mute of the program's own session on it (ISimpleAudioVolume),
// which the volume mixer shows and Windows keeps apart from the device's.
struct OutputDevice {
  bool present = true;
  bool muted = false;
  float level = 0.5f;  // the master volume, a scalar from 0 to 1
  bool sessionMuted = false;
  // A device whose volume moves in steps takes a level to its nearest step
  // (GetVolumeStepInfo), and reads back that; 0: any level.
  float step = 0;
};
// The machine's default device from now on: another device than before
// (plugged in, or none), so a hold the program has on the one before fails
// (AUDCLNT_E_DEVICE_INVALIDATED). Default: present, unmuted, at 0.5.
void SetOutputDevice(const OutputDevice& device);
OutputDevice Output();
// The user on Windows' volume controls: the device's mute and level, and
// the program's session in the volume mixer.
void UserSetsVolume(bool muted, float level);
void UserSetsSessionMute(bool muted);
int OutputWrites();  // the program's calls that changed the device or its session

// ---- a sound played from memory again and again (PlaySound with
// SND_MEMORY | SND_ASYNC | SND_LOOP): only a well-formed PCM WAV image
// plays, and only on an output device. Rounds: how often its image began,
// the first play included, in this play or the last one stopped.
bool RingTonePlaying();
int RingTonePlays();  // plays started
int RingToneRounds();

// ---- shell and session
struct Launch {
  native::Handle owner;
  std::string verb, file, parameters;
  bool parametersNull;
  std::string directory;
  int showCommand;
  bool answered = false;  // the shell has answered the program
  uint32_t error = 0;     // with this: 0, it started the file
};
const std::vector<Launch>& Launches();  // every launch asked for, in order
// The shell's answer to the launches from now on: 0 starts the file, an error
// code refuses it (1155: no program opens files of its type; 2: not found).
// It comes back to the program as a posted message.
void SetLaunchError(uint32_t error);
// From now on the shell shows a window of its own before it answers (the
// consent prompt, the downloaded-file warning, "How do you want to open this
// file?") and waits, however long, for the user (ShellExecuteEx's page).
void SetShellPrompts(bool prompts);
// The user answers the oldest of those windows: 0 lets the launch go on to
// the shell's answer, 1223 (ERROR_CANCELLED) cancels it. False when none waits.
bool AnswerShellPrompt(uint32_t error = 0);
int ShellPromptsWaiting();
void SetPlatformNT(bool nt);  // false: GetVersionEx reports Windows 9x, token calls fail
// The token and shutdown calls in order, e.g. "OpenProcessToken 40",
// "LookupPrivilegeValue SeShutdownPrivilege",
// "AdjustTokenPrivileges count=1 attributes=2 length=16", "CloseHandle",
// "ExitWindowsEx flags=0x9 reason=0x80040000".
const std::vector<std::string>& SessionCalls();
bool ShutdownPrivilegeEnabled();  // enabled through AdjustTokenPrivileges
// Each ExitWindowsEx request, and whether the shutdown privilege was enabled
// when it came, which Windows needs to act on it.
struct ExitRequest {
  uint32_t flags, reason;
  bool privileged;
  bool operator==(const ExitRequest& other) const {
    return flags == other.flags && reason == other.reason && privileged == other.privileged;
  }
};
const std::vector<ExitRequest>& ExitRequests();
// ExitWindowsEx fails with this error from now on, as when a policy forbids
// the user to shut down (0: it takes requests again).
void RefuseExitWindows(uint32_t error);
// The program runs as another user than the one signed in at the session
// ("Run as different user", an administrator's name typed into a standard
// user's prompt): ExitWindowsEx then succeeds and ends nothing, while
// InitiateShutdown acts for the computer.
void RunAsAnotherUser(bool another);
// InitiateShutdown fails with this error from now on (0: it takes requests).
void RefuseInitiateShutdown(uint32_t error);
// What Windows really began, in order: "power off", "shut down" (without
// powering off), "restart".
const std::vector<std::string>& WindowsEndings();
int OpenTokens();  // opened by OpenProcessToken and not closed yet
// The flags of each RegisterApplicationRestart, in order; the program never
// gives a command line.
const std::vector<uint32_t>& RestartRegistrations();
// Windows ends the session: every top-level window of the program, the tray
// icon's too, is asked whether the session may end; then each hears whether it
// ends, which it does when all agreed and no other program refused. Returns
// whether it ended.
bool EndSession(bool anotherProgramRefuses = false);

}  // namespace sim
