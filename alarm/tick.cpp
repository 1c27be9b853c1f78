// The clock tick: show the time, and at second 0 of the armed hour and minute
// run every armed action in its fixed order.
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

long long TForm1::MinuteStamp(const native::SystemTime& time) {
  return (DateToDays(time.year, time.month, time.day) * 24LL + time.hour) * 60 + time.minute;
}

void TForm1::Timer1Timer(TObject*) {
  const native::SystemTime now = native::LocalTime();
  const std::string hour = IntToStr(now.hour);
  const std::string minute = IntToStr(now.minute);
  const std::string second = IntToStr(now.second);
  edtOrario->SetText(hour + ":" + minute + ":" + second);

  // A tick that comes late, after second 0 of the alarm minute, still fires
  // when the tick before it fell in another minute, or on another day:
  // second 0 was skipped. The window's first tick catches nothing up.
  const long long thisMinute = MinuteStamp(now);
  const bool skippedSecondZero = LastTickMinute >= 0 && LastTickMinute != thisMinute;
  LastTickMinute = thisMinute;

  // Once the alarm minute has been handled, fired or not, a resume's hold
  // on the computer ends; also when the firing ends in an error.
  const ScopeExit afterTick([this, thisMinute] { EndAlarmMinuteHold(thisMinute); });

  if (!AlarmTime::IsArmedMinute(AlarmHour, AlarmMinute, now)) return;
  if (second != "0" && !skippedSecondZero) return;
  Fire();
}

void TForm1::Fire() {
  // Tomorrow's wake first: a step below may raise, or wait in a box for a
  // user who is asleep while the computer sleeps again.
  UpdateWakeTimer();
  // A computer that a timer woke has its display off and sleeps again soon.
  KeepAwake1->Nudge(true);
  // Shutdown and restart only as armed when the alarm began: a box below
  // waits, and a box ticked meanwhile is meant for a later alarm.
  const bool shutdownArmed = cbArresta->Checked();
  const bool restartArmed = cbRiavvia->Checked();

  // The sound first, then the launch, and only then any box: nothing that
  // waits for a user, a box of ours or a prompt of the shell's, may keep the
  // alarm silent. Shutdown and restart come last and wait for every box, so
  // the user can untick them meanwhile.
  std::string soundProblem;
  std::exception_ptr soundError;
  if (cbAllarme->Checked()) {
    try {
      soundProblem = StartSound();
    } catch (...) {
      soundError = std::current_exception();
    }
  }
  const std::string programProblem = cbProg->Checked() ? LaunchProgram() : std::string();
  if (!programProblem.empty()) Application->MessageBox(programProblem);
  if (!soundProblem.empty()) Application->MessageBox(soundProblem);
  if (soundError) std::rethrow_exception(soundError);
  if (IsWindowsNT()) RequestShutdownOrRestart(shutdownArmed, restartArmed);
}

std::string TForm1::LaunchProgram() {
  if (SoftwareFile.empty()) return DialogStrings.string01;
  if (!native::FileExists(SoftwareFile)) return DialogStrings.string02;
  // The shell answers later, perhaps after a prompt of its own; by then the
  // window may have been replaced, so the answer keeps only the path.
  const std::string program = SoftwareFile;
  native::ShellLaunch(Handle(), "open", program, nullptr,
                      ExcludeTrailingBackslash(ExtractFilePath(program)), native::kShowNormal,
                      [program](uint32_t error) {
                        if (error)
                          Application->MessageBox(Problem(DialogStrings.string06, program, error));
                      });
  return "";
}

std::string TForm1::StartSound() {
  if (SoundFile.empty()) return DialogStrings.string03;
  if (!native::FileExists(SoundFile)) return DialogStrings.string04;
  MediaPlayer1->FileName = SoundFile;
  try {
    MediaPlayer1->Open();  // closes a sound still ringing, so it starts again from its beginning
    MediaPlayer1->Play();
  } catch (...) {
    HoldWhileRinging(false);  // the failed open silenced a sound still ringing
    throw;
  }
  SoundPlaying = true;
  // Held only while something really rings: a refused play leaves the
  // device silent.
  HoldWhileRinging(MediaPlayer1->Error() == 0);
  return "";
}

void TForm1::RequestShutdownOrRestart(bool shutdownArmed, bool restartArmed) {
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
  if (shutdownArmed && cbArresta->Checked()) {
    const uint32_t flags = native::kExitShutdown | native::kExitPowerOff | native::kExitForceIfHung;
    if (uint32_t error = native::RequestExitWindows(flags, reason))
      Application->MessageBox(Problem(DialogStrings.string07, "", error));
  }
  if (restartArmed && cbRiavvia->Checked()) {
    const uint32_t flags = native::kExitReboot | native::kExitForceIfHung;
    if (uint32_t error = native::RequestExitWindows(flags, reason))
      Application->MessageBox(Problem(DialogStrings.string08, "", error));
  }
}

bool TForm1::IsWindowsNT() {
  native::OsVersionInfo info{};
  info.size = sizeof info;
  return native::QueryVersion(info) && info.platformId == native::kPlatformNT;
}
