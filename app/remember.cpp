// The alarm kept across a restart, when the options file says "Remember=1":
// each change of the alarm time or of what is armed is written at once, so an
// abrupt end (a restart for updates, a power cut) loses nothing, and every new
// window restores what was saved through the handlers a user's typing and
// ticking run, so their rules apply.
#include <cctype>

#include "app/options.h"
#include "app/unit1.h"
#include "platform/errors.h"
#include "platform/scope_exit.h"

namespace {
struct ArmedName {
  TCheckBox* TForm1::*box;
  const char* name;
};
// In the order of the boxes, which is also the order a restore ticks them in.
const ArmedName kArmedNames[] = {
    {&TForm1::cbAllarme, "sound"},
    {&TForm1::cbProg, "program"},
    {&TForm1::cbArresta, "shutdown"},
    {&TForm1::cbRiavvia, "restart"},
};

// Whether a saved list names the action; a file edited by hand may say
// "Sound, Program".
bool Lists(const std::string& list, const std::string& name) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string word;
    for (size_t i = start; i < end; ++i) {
      const unsigned char c = static_cast<unsigned char>(list[i]);
      if (!std::isspace(c)) word += static_cast<char>(std::tolower(c));
    }
    if (word == name) return true;
    start = end + 1;
  }
  return false;
}

// What typing the text into the field leaves there: the field takes digits
// only, as many as it holds.
std::string AsTyped(const std::string& text, const TEdit& field) {
  std::string typed;
  for (char c : text) {
    const bool full = field.MaxLength() > 0 && typed.size() >= size_t(field.MaxLength());
    if (c >= '0' && c <= '9' && !full) typed += c;
  }
  return typed;
}
}  // namespace

void TForm1::RememberTime() {
  SaveRemembered({{options::kAlarmHour, AlarmHour}, {options::kAlarmMinute, AlarmMinute}});
}

void TForm1::RememberArmed() {
  std::string list;
  for (const ArmedName& action : kArmedNames) {
    if (!(this->*action.box)->Checked()) continue;
    if (!list.empty()) list += ',';
    list += action.name;
  }
  SaveRemembered({{options::kArmed, list}});
}

void TForm1::SaveRemembered(const std::vector<std::pair<const char*, std::string>>& values) {
  // Asked at every save, so a "Remember=1" added while the program runs
  // keeps the next alarm set.
  if (Restoring || !options::ReadRemember()) return;
  try {
    for (const auto& [key, value] : values) options::Save(key, value);
  } catch (const EIniFileException& refused) {
    // Told in the error box, as the pickers' writes are, and the program goes
    // on. The reactions that one action of the user runs may save several
    // times: one box tells of them all.
    if (RememberRefusalShown) return;
    RememberRefusalShown = true;
    Application->Defer([] { RememberRefusalShown = false; });  // once the action is handled
    Application->ShowException(refused);
  }
}

void TForm1::RestoreAlarm() {
  if (!options::ReadRemember()) return;
  // All of it read before anything is applied: entering a time field
  // disarms every action.
  const options::RememberedAlarm saved = options::ReadRememberedAlarm();
  // Nothing of the restore's own reactions is saved: what was saved stays
  // as it was, also when this run cannot arm it (a sound file gone for now)
  // or ends while one of the restore's boxes waits.
  Restoring = true;
  const ScopeExit restored([this] { Restoring = false; });

  // The time as typed and left, field by field. The window is not shown yet:
  // it opens with the hour focused, as always, its entry done.
  edtOra->SetFocus();
  edtOra->SetText(AsTyped(saved.hour, *edtOra));
  edtMinuti->SetFocus();
  edtMinuti->SetText(AsTyped(saved.minute, *edtMinuti));
  edtOra->SetFocus();

  // The actions as ticked: a file that cannot be used shows its box, and its
  // action stays unarmed.
  for (const ArmedName& action : kArmedNames) {
    if (Lists(saved.armed, action.name)) (this->*action.box)->SetChecked(true);
  }
}
