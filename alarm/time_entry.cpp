// Typing the alarm time: only digits pass, leaving a field normalises its text
// and stores the armed time, and editing the time disarms every action.
#include "app/unit1.h"
#include "platform/sysutils.h"

namespace {
constexpr char kBackspace = 8;
constexpr uint16_t kEnterKey = 13;

// "05" becomes "5" and "00" becomes "0": one leading zero goes.
void DropLeadingZero(TEdit* field) {
  const std::string& text = field->Text();
  if (text != "0" && !text.empty() && text[0] == '0') field->SetText(text.substr(1));
}

void FillIfEmpty(TEdit* field) {
  if (!field->Text().empty()) return;
  Application->MessageBox(DialogStrings.string05);
  field->SetText("0");
}

void WrapHour(TEdit* hour) {
  const int h = StrToInt(hour->Text());
  if (h >= 24) hour->SetText(IntToStr(h % 24));
}
}  // namespace

void TForm1::edtOraKeyPress(TObject*, char& Key) {
  if (Key != kBackspace && (Key < '0' || Key > '9')) Key = 0;
}

void TForm1::edtOraKeyDown(TObject*, uint16_t& Key) {
  if (Key == kEnterKey) cbAllarme->SetFocus();
}

void TForm1::edtOraChange(TObject*) {
  if (edtOra->Text().size() == 2) edtMinuti->SetFocus();
}

void TForm1::edtOraEnter(TObject*) {
  DisarmSoundAndProgram();
  cbArresta->SetChecked(false);
  cbRiavvia->SetChecked(false);
}

void TForm1::edtOraExit(TObject*) {
  FillIfEmpty(edtOra);
  DropLeadingZero(edtOra);
  WrapHour(edtOra);
  AlarmHour = edtOra->Text();
  cbAllarme->SetChecked(false);
  RememberTime();
}

void TForm1::edtMinutiExit(TObject*) {
  FillIfEmpty(edtMinuti);
  DropLeadingZero(edtMinuti);
  const int m = StrToInt(edtMinuti->Text());
  if (m >= 60) {
    edtMinuti->SetText(IntToStr(m - 60));
    edtOra->SetText(IntToStr(StrToInt(edtOra->Text()) + 1));
  }
  WrapHour(edtOra);
  AlarmHour = edtOra->Text();
  AlarmMinute = edtMinuti->Text();
  cbAllarme->SetChecked(false);
  RememberTime();
}
