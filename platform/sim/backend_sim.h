// The headless backend's shared state, the world, and what several of its
// files need. Windows are plain nodes, time is virtual, and the user is a
// script. Each file beside this one is the simulated half of a platform
// component; docs/architecture.md maps them.
#pragma once
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "platform/sim/sim.h"

class TCoolTrayIcon;
class TNotice;
class TTimer;

namespace sim::detail {

constexpr uint64_t kDay = 24ull * 60 * 60 * 1000;
constexpr uint64_t kUnattendedIdle = 2 * 60 * 1000;  // Windows' default, its least

struct Timer {
  TTimer* timer;
  unsigned interval;
  uint64_t dueUs;  // the clock tick it expires on, in microseconds since Reset
  uint64_t order;  // breaks ties between events due at the same moment
};

struct Device {
  std::string file;
  uint32_t length;
  uint32_t position = 0;  // while playing: where the play started
  bool playing = false;
  bool notify = false;              // a notified play is under way
  native::Handle window = nullptr;  // receives that play's notification
  uint64_t startedAt = 0;
  uint64_t order = 0;
};

struct WakeTimer {
  bool armed = false;
  sim::WakeTime at{};
  uint64_t due = 0;  // wall-clock milliseconds, like clockBase + now: it follows clock changes
};

// Sleep, waking and what the program asked of them.
struct Power {
  std::vector<uint32_t> requests;  // each SetThreadExecutionState, in order
  uint32_t held = 0;               // the flags of the last continuous request
  bool asleep = false;
  uint64_t unattendedUntil = 0;  // a timer woke the computer and nobody came: it sleeps then
  bool displayOn = true;
  uint32_t resumeDelay = 0;    // how long a resume takes
  uint32_t clockReadStep = 0;  // how far the clock moves while it is read
  int sleptAgain = 0;          // unattended wakes that ended in sleep
};

// Registered messages that a window may let through from programs of lower
// integrity.
constexpr char kTaskbarCreated[] = "TaskbarCreated";
constexpr char kShowRequest[] = "show request";

struct Tray {
  TCoolTrayIcon* icon;
  bool present = false;
  std::string hint;
  std::string title;                 // of its window
  int process;                       // that made it
  std::set<std::string> letThrough;  // its window's message filter
  int version = 0;                   // declared after it was added: 4, or none
  bool shown = false;                // the program's backend knows it is there
  int iconSize = 0;                  // of the image it was last given
};

constexpr int kProgramProcess = 1;  // the program under test
constexpr int kOtherProgram = 0;    // a program outside the world, such as the shell

struct Process {
  std::string programPath;
  std::string mutex;       // the name of the folder mutex it has a handle to, if any
  bool elevated = false;   // started as administrator: of high integrity
  bool queueFull = false;  // what others post to it fails
};

struct Mutex {
  int owner = 0;  // a process, or none: the owner ended without releasing it
  int handles = 0;
  bool elevated = false;  // made by a process started as administrator
};

// The alarm's notice window (notice_sim.cpp): its component and controls.
struct NoticeWindow {
  TNotice* notice;
  uintptr_t text, stop, snooze;
  uintptr_t focus;  // the button that gets the focus back when it is active again
  bool flashing = false;
};

struct World {
  std::filesystem::path root;
  std::string currentDir;
  uint64_t now = 0;        // virtual milliseconds since Reset
  uint64_t clockBase = 0;  // wall clock when now was 0: milliseconds since 1970, local time
  int64_t utcBias = 60 * 60 * 1000;  // local time less UTC: Central European winter time
  uint64_t order = 0;

  std::map<uintptr_t, Node> nodes;
  std::vector<Monitor> monitors{{1920, 1080, 96}};
  // The scheme: Windows 10's default colours.
  std::map<native::SysColor, uint32_t> colors{{native::SysColor::Window, 0xFFFFFF},
                                              {native::SysColor::WindowText, 0x000000},
                                              {native::SysColor::ButtonFace, 0xF0F0F0},
                                              {native::SysColor::GrayText, 0x6D6D6D},
                                              {native::SysColor::ButtonText, 0x000000}};
  uintptr_t focus = 0;
  uintptr_t active = 0;                // the active top-level window: a form, a box or the tray's
  int openBoxes = 0;                   // modal boxes and dialogs open now
  std::set<uintptr_t> boxWindows;      // their windows
  std::set<uintptr_t> disabledOwners;  // windows an open box disabled
  bool mouseDown = false;
  bool startedMinimized = false;

  std::deque<std::function<void()>> pending;   // posted messages: run in nested loops too
  std::deque<std::function<void()>> deferred;  // run only at the top level, no box open
  bool quit = false;
  std::map<uintptr_t, Timer> timers;
  uint32_t timerResolutionUs = 15625;        // Windows' default: 64 clock ticks a second
  std::map<const TTimer*, int> timerStarts;  // SetTimer calls, by timer

  std::map<uint32_t, Device> devices;
  uint32_t lastDevice = 0;
  std::map<std::string, uint32_t> durations;  // by FileKey
  std::map<std::string, int> plays;           // by FileKey
  bool refusePlay = false;
  std::map<std::string, uint32_t> openRefusals;  // by FileKey: the MCI error of each open
  std::map<std::string, int> opens;              // by FileKey, refused ones too

  // The output device (audio_sim.cpp). Each device plugged in is another;
  // the program's handles name the one they were opened on.
  sim::OutputDevice output;
  uint32_t outputDevice = 1;  // which device is the default; 0: none
  uint32_t lastOutputDevice = 1;
  std::map<uintptr_t, uint32_t> outputHandles;
  int outputWrites = 0;
  struct LoopSound {
    bool playing = false;
    uint64_t startedAt = 0, stoppedAt = 0;
    uint32_t length = 0;  // milliseconds of the image
    int plays = 0;
  } loopSound;

  std::map<uintptr_t, WakeTimer> wakeTimers;
  Power power;
  std::map<uintptr_t, Tray> trays;
  std::map<uintptr_t, NoticeWindow> notices;  // by window
  int noticesMade = 0;
  bool shellRunning = true;
  int trayAdds = 0;                       // every attempt
  int trayAddsToRefuse = 0;               // the taskbar is not ready for them
  int trayAddsToTimeOut = 0;              // it is too busy to answer them, and adds the icon
  std::function<void()> duringShellCall;  // messages sent while the shell is busy
  int menusOpened = 0;
  bool shellTakesVersion4 = true;           // Windows Vista and later
  native::Point pointer{400, 300};          // the mouse pointer
  std::optional<native::Point> lastMenuAt;  // where the last tray menu opened
  bool trayIconFocused = false;             // the notification area has the keyboard, on our icon
  uint32_t lastTrayMessage = 0;             // the last it sent an icon

  std::map<int, Process> processes{{kProgramProcess, {"C:\\Destolo\\Destolo.exe", ""}}};
  int process = kProgramProcess;  // whose code runs now
  int lastProcess = kProgramProcess;
  std::map<std::string, Mutex> mutexes;  // by name
  // The process whose window has the foreground; another process may take it
  // only when it lets it, or after input from the user.
  int foreground = kProgramProcess;
  bool foregroundAllowed = false;  // the program under test may take it

  std::set<std::string> readOnly;                 // by FileKey
  std::map<std::string, std::string> shortNames;  // by host path: the short name it was given
  std::set<char> withoutShortNames;               // drives whose volume keeps no short names
  std::set<char> withoutFileIds;                  // drives whose file system gives every id 0
  // Other names of folders (sim::Alias): each with the path it stands for.
  std::vector<std::pair<std::string, std::string>> aliases;
  bool platformNT = true;
  int codePage = 1252;  // the ANSI code page: 1252, 932, 936, 949, 950 or 65001
  bool shutdownEnabled = false;

  std::vector<Box> boxes;
  std::vector<native::OpenFileArgs> fileDialogs;
  std::vector<Launch> launches;
  // The shell (shell_sim.cpp): its answer to launches, whether it asks the
  // user first, and the launches that wait for that answer, oldest first.
  uint32_t launchError = 0;
  bool shellPrompts = false;
  std::deque<std::pair<size_t, std::function<void(uint32_t)>>> launchesAtPrompt;
  uint32_t exitWindowsError = 0;  // a policy refuses every ExitWindowsEx
  bool anotherUser = false;       // the program runs as another user than the session's
  uint32_t initiateShutdownError = 0;
  std::vector<std::string> endings;  // what Windows really began: "power off", "restart", ...
  std::vector<std::string> sessionCalls;
  std::vector<std::string> profileCalls;
  std::vector<sim::ExitRequest> exitRequests;
  std::vector<uint32_t> restartRegistrations;  // the flags of each
  int openTokens = 0;

  std::function<void(const Box&)> onBox;
  std::function<bool(native::OpenFileArgs&)> onFileDialog;
  std::function<TMenuItem*(TMenuItem&)> onMenu;
};

World& TheWorld();
uintptr_t NewId();  // handles are never reused, so a stale one finds nothing
inline uintptr_t Id(native::Handle handle) { return reinterpret_cast<uintptr_t>(handle); }
inline native::Handle AsHandle(uintptr_t id) { return reinterpret_cast<native::Handle>(id); }
uint64_t NextOrder();
void Post(std::function<void()> call);

Node* FindNode(uintptr_t id);
template <class T>
T* ControlOf(uintptr_t id) {
  Node* node = FindNode(id);
  return node ? dynamic_cast<T*>(node->control) : nullptr;
}

// The model of windows, activation and focus (forms_sim.cpp).
uintptr_t TopOf(uintptr_t id);                  // the top-level window of a window
bool Within(uintptr_t id, uintptr_t ancestor);  // the window or one of its parents
bool Showing(uintptr_t id);          // it and its parents visible, its window not minimised
bool EnabledChain(uintptr_t id);     // it and its parents enabled
bool DisabledByBox(uintptr_t form);  // an open modal box disables it
void Activate(uintptr_t top);        // Windows' activation, with WM_ACTIVATE
void Deactivate(uintptr_t top);      // the active window went away
void SetFocusTo(uintptr_t id);       // Windows' SetFocus
void Clicked(uintptr_t id);          // BN_CLICKED from a button or check box
// Input from the user to the program: no unattended wake any more, and the
// program may take the foreground.
void UserPresent();
bool TakesFocus(const Node& node);  // a control a mouse click gives the focus to

// The alarm's notice (notice_sim.cpp): the component of a notice window,
// if the window is one; and what its window does when it becomes active:
// the focus back on its button, the flashing over.
TNotice* NoticeOf(uintptr_t window);
void NoticeActivated(uintptr_t window);

// Files (files_sim.cpp). Windows paths here are Unicode (UTF-8), like the
// names Windows keeps; a backend call given an ANSI path turns it into one
// (native::AnsiToUnicode).
// A full Windows path, "C:\a\b", resolved against the current folder.
std::string FullPath(const std::string& windowsPath);
// Names one file whatever the letter case of the path that names it, or
// whether it names it by its short name.
std::string FileKey(const std::string& windowsPath);
// An ASCII letter in upper case; other bytes as they are.
char Upper(char c);
// The host path of a Windows path, each part found whatever its letter case,
// or by its short name.
std::filesystem::path Host(const std::string& windowsPath);
bool IsFile(const std::string& windowsPath);
std::string Load(const std::filesystem::path& file);  // its bytes; "" when missing
// Writes a file; a new one gets its short name.
bool Store(const std::string& windowsPath, const std::filesystem::path& host,
           const std::string& bytes);

// Unicode texts: UTF-8, and the letters (code points) of one (codepage_sim.cpp).
std::u32string Letters(const std::string& utf8);
std::string ToUtf8(const std::u32string& letters);
// A Unicode text in the ANSI code page, '?' for each letter it lacks, as
// Windows' ANSI calls spell the names they list.
std::string AnsiWithQuestionMarks(const std::string& unicode);
// UTF-16, little-endian, as Windows keeps a Unicode file: a lone surrogate
// reads as U+FFFD.
std::string FromUtf16Le(const std::string& bytes);
std::string ToUtf16Le(const std::string& utf8);

uint32_t PositionOf(const Device& device);
void EndPlay(uint32_t deviceId);  // a play reached the end of its file
void MakeFolders();               // the folders every fresh world has

// The foreground (instance_sim.cpp): may the program under test take it?
bool ProgramMayTakeForeground();
void ProgramTookForeground();
// User Interface Privilege Isolation (instance_sim.cpp): does a registered
// message that process sender (kOtherProgram: the shell) sends or posts
// reach the tray's window?
bool Delivers(int sender, const Tray& to, const std::string& message);

// Timers (timer_sim.cpp): the first tick of the system clock at or after a
// moment, both in microseconds since Reset.
uint64_t OnClockTick(uint64_t us);

// Sleep and resume (power_sim.cpp).
void BroadcastClockChange(bool resumed);  // every window hears of it
uint64_t SleepsAt();                      // when an unattended wake ends; never: UINT64_MAX
bool SleepUntil(uint64_t limit);          // true: a wake timer woke it before limit

// Runs body while a modal box owned by owner is open. The box disables its
// owner's window and becomes the active window, with the focus on its button.
// When it closes, it enables its owner, even one that an outer box still
// holds disabled, and when it is still the active window it activates the
// owner, hidden or not: so Windows ends a dialog. A box opened once the
// program has asked to quit closes at once, before the user can act: its
// loop meets the quit message, posts it again for the loops outside it and
// ends (no body runs; the result is a cancel).
template <class Body>
auto Modal(native::Handle owner, Body body) {
  World& w = TheWorld();
  uintptr_t ownerTop = TopOf(Id(owner));
  ++w.openBoxes;
  if (ownerTop) w.disabledOwners.insert(ownerTop);
  if (Within(w.focus, ownerTop)) w.focus = 0;  // a disabled window loses the focus
  uintptr_t box = NewId();
  w.boxWindows.insert(box);
  Activate(box);
  decltype(body()) result{};
  if (!w.quit) {
    result = body();
    UserPresent();  // somebody closed it
  }
  --w.openBoxes;
  w.boxWindows.erase(box);
  w.disabledOwners.erase(ownerTop);
  if (w.active == box) {
    if (FindNode(ownerTop)) {
      Activate(ownerTop);
    } else {
      Deactivate(box);
    }
  }
  return result;
}

}  // namespace sim::detail
