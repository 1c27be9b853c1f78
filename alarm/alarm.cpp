// The alarm's moment: at its minute every armed action runs in its fixed
// order; a snoozed ring comes back; an alarm that no tick reached is told.
#include "alarm/alarm.h"

#include <exception>

#include "app/unit1.h"
#include "platform/native.h"
#include "platform/scope_exit.h"
#include "platform/sysutils.h"

namespace {
const char kShutdownPrivilege[] = "SeShutdownPrivilege";

// What to tell the user, and below it the file and Windows' own words.
std::string Problem(const std::string& message, const std::string& file, uint32_t error) {
  const std::string reason = native::SystemErrorText(error);
  return message + "\n\n" + (file.empty() ? reason : file + "\n" + reason);
}
}  // namespace

Alarm::Alarm(const Parts& parts)
    : parts_(parts), notice_(new TNotice(parts.window, "AlarmNotice")) {
  notice_->OnStop = [this](TObject*) { Stop(); };
  notice_->OnSnooze = [this](TObject*) { Snooze(); };
}

bool WindowsIsNT() {
  native::OsVersionInfo info{};
  info.size = sizeof info;
  return native::QueryVersion(info) && info.platformId == native::kPlatformNT;
}

bool Alarm::AnythingArmed() const {
  return parts_.sound->Checked() || parts_.program->Checked() || parts_.shutdown->Checked() ||
         parts_.restart->Checked();
}

void Alarm::Tick(const native::SystemTime& now) {
  const AlarmMoments::Verdict verdict =
      moments_.Tick(now, AlarmHour, AlarmMinute, AnythingArmed());
  // Once the alarm minute has been handled, fired or not, a resume's hold
  // on the computer ends; also when the firing ends in an error.
  const long long minute = AlarmMoments::LocalMinute(now);
  const ScopeExit afterTick([this, minute] { EndAlarmMinuteHold(minute); });
  // Told once the firing's own boxes are answered: the sound comes first.
  if (verdict.missed) TellMissed(*verdict.missed);
  if (verdict.fire) {
    Fire();
  } else if (verdict.ringAgain) {
    RingAgain();
  }
}

void Alarm::TellMissed(const AlarmTime& missed) {
  const std::string text = DialogStrings.alarmRinging + " " + ClockText(missed) + "\n\n" +
                           DialogStrings.alarmMissed;
  Application->Defer([text] { Application->MessageBox(text); });
}

void Alarm::Fire() {
  // Tomorrow's wake first: a step below may raise, or wait in a box for a
  // user who is asleep while the computer sleeps again.
  UpdateWakeTimer();
  // A computer that a timer woke has its display off and sleeps again soon;
  // with nothing armed, the alarm has no business with it.
  if (AnythingArmed()) parts_.keepAwake->Nudge(true);
  // Shutdown and restart only as armed when the alarm began: a box below
  // waits, and a box ticked meanwhile is meant for a later alarm.
  const bool shutdownArmed = parts_.shutdown->Checked();
  const bool restartArmed = parts_.restart->Checked();

  // The sound first, then the launch, and only then any box: nothing that
  // waits for a user, a box of ours or a prompt of the shell's, may keep the
  // alarm silent. Shutdown and restart come last and wait for every box, so
  // the user can untick them meanwhile.
  std::string soundProblem;
  std::exception_ptr soundError;
  if (parts_.sound->Checked()) {
    try {
      soundProblem = StartSound();
    } catch (...) {
      soundError = std::current_exception();
    }
  }
  const std::string programProblem = parts_.program->Checked() ? LaunchProgram() : std::string();
  if (!programProblem.empty()) Application->MessageBox(programProblem);
  if (!soundProblem.empty()) Application->MessageBox(soundProblem);
  if (soundError) std::rethrow_exception(soundError);
  if (WindowsIsNT()) RequestShutdownOrRestart(shutdownArmed, restartArmed);
}

std::string Alarm::LaunchProgram() {
  if (SoftwareFile.empty()) return DialogStrings.string01;
  if (!native::FileExists(SoftwareFile)) return DialogStrings.string02;
  // The shell answers later, perhaps after a prompt of its own; by then the
  // window may have been replaced, so the answer keeps only the path.
  const std::string program = SoftwareFile;
  native::ShellLaunch(native::DesktopWindow(), "open", program, nullptr,
                      ExcludeTrailingBackslash(ExtractFilePath(program)), native::kShowNormal,
                      [program](uint32_t error) {
                        if (error)
                          Application->MessageBox(Problem(DialogStrings.string06, program, error));
                      });
  return "";
}

void Alarm::RequestShutdownOrRestart(bool shutdownArmed, bool restartArmed) {
  native::Handle token = nullptr;
  if (native::OpenOwnToken(native::kTokenAdjustPrivileges | native::kTokenQuery, token)) {
    native::TokenPrivileges enable{1, {0, 0}, native::kPrivilegeEnabled};
    // Without an identifier there is nothing to enable: the request then runs
    // with the privileges the process already has.
    if (native::LookupPrivilege(nullptr, kShutdownPrivilege, enable.luid)) {
      native::TokenPrivileges previous{};
      uint32_t previousLength = 0;
      native::AdjustPrivileges(token, false, enable, sizeof enable, &previous, &previousLength);
    }
    native::CloseKernelHandle(token);
  }
  // Shut down means power off where the computer can; a planned reason, since
  // zero is logged as an unplanned shutdown and may delay it. A program that
  // does not answer must not hold the alarm's shutdown on Windows' screen
  // ("ExitWindowsEx": it "will remain in progress" until the user acts); one
  // holding unsaved work still may.
  const uint32_t reason = native::kReasonMajorApplication | native::kReasonFlagPlanned;
  if (shutdownArmed && parts_.shutdown->Checked()) {
    const uint32_t flags = native::kExitShutdown | native::kExitPowerOff | native::kExitForceIfHung;
    if (uint32_t error = native::RequestExitWindows(flags, reason))
      Application->MessageBox(Problem(DialogStrings.string07, "", error));
  }
  if (restartArmed && parts_.restart->Checked()) {
    const uint32_t flags = native::kExitReboot | native::kExitForceIfHung;
    if (uint32_t error = native::RequestExitWindows(flags, reason))
      Application->MessageBox(Problem(DialogStrings.string08, "", error));
  }
}
