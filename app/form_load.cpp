// The program's window loaded: the designed controls kept in its fields, its
// components and tray menu made, its events bound.
#include <functional>
#include <type_traits>

#include "app/form_design.h"
#include "app/program_folder.h"
#include "app/unit1.h"
#include "platform/scope_exit.h"

namespace {

template <auto Field>
TMenuItem* MakeItem(TForm1& form, const char* name, const char* caption) {
  static_assert(std::is_same_v<decltype(form.*Field), TMenuItem*&>,
                "a menu row names a menu item field");
  return form.*Field = new TMenuItem(&form, name, caption);
}

struct MenuRow {
  TMenuItem* (*make)(TForm1& form, const char* name, const char* caption);
  const char* name;
  const char* caption;  // "-": a separator
  bool isDefault = false;
};
#define ITEM(field) .make = &MakeItem<&TForm1::field>, .name = #field

// The tray menu, top to bottom.
const MenuRow kTrayMenu[] = {
    {ITEM(Visualizzafinestra1), .caption = "Visualizza finestra", .isDefault = true},
    {ITEM(Lingua1), .caption = "Lingua"},
    {ITEM(N2), .caption = "-"},
    {ITEM(Attivaallarme1), .caption = "Attiva allarme"},
    {ITEM(Attivaprogramma1), .caption = "Attiva programma"},
    {ITEM(N3), .caption = "-"},
    {ITEM(AttivaArresta1), .caption = "Arresta Pc"},
    {ITEM(AttivaRiavvia1), .caption = "Riavvio Pc"},
    {ITEM(N1), .caption = "-"},
    {ITEM(Esci1), .caption = "Esci"},
};
#undef ITEM

}  // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner, design::Window()) {
  LoadDesign();
  BindEvents();
  Application->Guard([&] { FormCreate(this); });
}

void TForm1::LoadDesign() {
  design::MakeControls(
      *this, [this](const design::ControlRow& row, TControl* made) { row.keep(*this, made); });

  PopupMenu1 = new TPopupMenu(this, "PopupMenu1");
  for (const MenuRow& row : kTrayMenu) {
    TMenuItem* item = row.make(*this, row.name, row.caption);
    item->Default = row.isDefault;
    PopupMenu1->Items().Add(item);
  }

  Timer1 = new TTimer(this, "Timer1");  // 1000 ms, enabled: ticks once its handler is set
  Timer1->SetAlignedToSecond(true);     // the display shows the true second, alarms fire on time

  OpenDialog1 = new TOpenDialog(this, "OpenDialog1");
  OpenDialog1->Title = "Scegli...";
  OpenDialog1->Filter = "Programma (*.exe) | *.exe";

  WakeTimer1 = new TWakeTimer(this, "WakeTimer1");
  KeepAwake1 = new TKeepAwake(this, "KeepAwake1");
  // A ringing alarm keeps the computer awake for an hour at most: a hold
  // keeps a laptop with Modern Standby draining its battery even with the lid
  // closed. The sound rings on whenever the computer is awake.
  RingingHoldTimer = new TTimer(this, "RingingHoldTimer");
  RingingHoldTimer->SetEnabled(false);
  RingingHoldTimer->SetInterval(60 * 60 * 1000);

  Alarm1 = std::make_unique<Alarm>(Alarm::Parts{this, cbAllarme, cbProg, cbArresta, cbRiavvia,
                                                MediaPlayer1, WakeTimer1, KeepAwake1,
                                                RingingHoldTimer});
  CoolTrayIcon1 = new TCoolTrayIcon(this, "CoolTrayIcon1", FolderProgramTitle());
  CoolTrayIcon1->Hint = "Destolo 2.1";
  CoolTrayIcon1->PopupMenu = PopupMenu1;
  CoolTrayIcon1->SetMinimizeToTray(true);
  CoolTrayIcon1->SetIconVisible(true);
}

namespace {
template <class... Args>
std::function<void(Args...)> Handler(TForm1* form, void (TForm1::*method)(Args...)) {
  return [form, method](Args... args) { (form->*method)(args...); };
}
}  // namespace

void TForm1::BindEvents() {
  // The reactions that change what is armed, or the time it is armed for,
  // then put the wake-up in step, even when they end in an error.
  auto thenWake = [this](void (TForm1::*method)(TObject*)) -> TNotifyEvent {
    return [this, method](TObject* sender) {
      const ScopeExit wake([this] { Alarm1->UpdateWakeTimer(); });
      (this->*method)(sender);
    };
  };
  OnCloseQuery = Handler(this, &TForm1::FormCloseQuery);
  OnClockChange = Handler(this, &TForm1::FormClockChange);
  OnResume = Handler(this, &TForm1::FormResume);
  OnQueryEndSession = Handler(this, &TForm1::FormQueryEndSession);
  Timer1->SetOnTimer(Handler(this, &TForm1::Timer1Timer));
  RingingHoldTimer->SetOnTimer(Handler(this, &TForm1::RingingHoldTimerTimer));
  CoolTrayIcon1->OnClick = Handler(this, &TForm1::CoolTrayIcon1Click);
  Visualizzafinestra1->OnClick = Handler(this, &TForm1::Visualizzafinestra1Click);
  Esci1->OnClick = Handler(this, &TForm1::Esci1Click);
  MediaPlayer1->OnNotify = Handler(this, &TForm1::MediaPlayer1Notify);
  for (TEdit* field : {edtOra, edtMinuti}) {
    field->OnEnter = Handler(this, &TForm1::edtOraEnter);
    field->OnKeyDown = Handler(this, &TForm1::edtOraKeyDown);
    field->OnKeyPress = Handler(this, &TForm1::edtOraKeyPress);
  }
  edtOra->OnChange = Handler(this, &TForm1::edtOraChange);  // the minute field has none
  edtOra->OnExit = thenWake(&TForm1::edtOraExit);
  edtMinuti->OnExit = thenWake(&TForm1::edtMinutiExit);
  cbAllarme->OnClick = thenWake(&TForm1::cbAllarmeClick);
  cbProg->OnClick = thenWake(&TForm1::cbProgClick);
  cbArresta->OnClick = thenWake(&TForm1::cbArrestaClick);
  cbRiavvia->OnClick = thenWake(&TForm1::cbRiavviaClick);
  Attivaallarme1->OnClick = Handler(this, &TForm1::Attivaallarme1Click);
  Attivaprogramma1->OnClick = Handler(this, &TForm1::Attivaprogramma1Click);
  AttivaArresta1->OnClick = Handler(this, &TForm1::AttivaArresta1Click);
  AttivaRiavvia1->OnClick = Handler(this, &TForm1::AttivaRiavvia1Click);
  btnSuono->OnClick = Handler(this, &TForm1::btnSuonoClick);
  btnProg->OnClick = Handler(this, &TForm1::btnProgClick);
}
