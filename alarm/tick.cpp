// The clock tick: show the time, and at second 0 of the armed hour and minute
// run every armed action in its fixed order.
#include "app/unit1.h"
#include "platform/native.h"
#include "platform/sysutils.h"

namespace {
const char kShutdownPrivilege[] = "SeShutdownPrivilege";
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
  struct AfterTick {
    TForm1* form;
    long long minute;
    ~AfterTick() { form->EndAlarmMinuteHold(minute); }
  } afterTick{this, thisMinute};

  // Texts, compared whole: "07" never matches hour 7.
  if (hour != AlarmHour || minute != AlarmMinute) return;
  if (second != "0" && !skippedSecondZero) return;
  Fire();
}

void TForm1::Fire() {
  // Tomorrow's wake first: a step below may raise, or wait in a box for a
  // user who is asleep while the computer sleeps again.
  UpdateWakeTimer();
  // A computer that a timer woke has its display off and sleeps again soon.
  KeepAwake1->Nudge(true);

  // Each step reads its box when it runs: a message box of an earlier step
  // lets the user change them meanwhile. A program that cannot be launched
  // is reported once the sound has started: an alarm with nobody at the
  // computer must not stay silent behind a box. Shutdown and restart still
  // wait for every box, so the user can untick them meanwhile.
  const std::string programProblem = cbProg->Checked() ? LaunchProgram() : std::string();
  if (cbAllarme->Checked()) {
    try {
      StartSound();
    } catch (...) {
      if (!programProblem.empty()) Application->MessageBox(programProblem);
      throw;
    }
  }
  if (!programProblem.empty()) Application->MessageBox(programProblem);
  if (IsWindowsNT()) RequestShutdownOrRestart();
}

std::string TForm1::LaunchProgram() {
  if (SoftwareFile.empty()) return DialogStrings.string01;
  if (!native::FileExists(SoftwareFile)) return DialogStrings.string02;
  native::ShellLaunch(native::DesktopWindow(), "open", SoftwareFile, nullptr,
                      ExcludeTrailingBackslash(ExtractFilePath(SoftwareFile)),
                      native::kShowNormal);
  return "";
}

void TForm1::StartSound() {
  if (SoundFile.empty()) {
    Application->MessageBox(DialogStrings.string03);
  } else if (native::FileExists(SoundFile)) {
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
  } else {
    Application->MessageBox(DialogStrings.string04);
  }
}

void TForm1::RequestShutdownOrRestart() {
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
  // zero is logged as an unplanned shutdown and may delay it.
  const uint32_t reason = native::kReasonMajorApplication | native::kReasonFlagPlanned;
  if (cbArresta->Checked())
    native::RequestExitWindows(native::kExitShutdown | native::kExitPowerOff, reason);
  if (cbRiavvia->Checked()) native::RequestExitWindows(native::kExitReboot, reason);
}

bool TForm1::IsWindowsNT() {
  native::OsVersionInfo info{};
  info.size = sizeof info;
  return native::QueryVersion(info) && info.platformId == native::kPlatformNT;
}
