// The window as designed: every control, component and menu item with its
// design-time settings, made in this order when the window is loaded.
#include "app/form_design.h"

#include <functional>
#include <map>
#include <type_traits>

#include "app/program_folder.h"
#include "app/unit1.h"
#include "platform/scope_exit.h"

namespace {

// Each row names its field once; the field's type says what the row makes,
// so a row cannot make a component of another kind than its field holds.
template <auto Field>
TControl* MakeControl(TForm1& form, TWinControl* parent, native::WindowSpec spec, int tabOrder) {
  using T = std::remove_pointer_t<std::remove_reference_t<decltype(form.*Field)>>;
  static_assert(std::is_base_of_v<TControl, T>, "a control row names a control field");
  spec.bold = std::is_same_v<T, TGroupBox>;  // the group captions are bold, their children not
  if constexpr (std::is_same_v<T, TLabel>) {
    return form.*Field = new T(&form, parent, spec);
  } else {
    return form.*Field = new T(&form, parent, spec, tabOrder);
  }
}

template <auto Field>
TMenuItem* MakeItem(TForm1& form, const char* name, const char* caption) {
  static_assert(std::is_same_v<decltype(form.*Field), TMenuItem*&>,
                "a menu row names a menu item field");
  return form.*Field = new TMenuItem(&form, name, caption);
}

#define CONTROL(field) .make = &MakeControl<&TForm1::field>, .name = #field

const design::ControlRow kControls[] = {
    {CONTROL(MediaPlayer1), .bounds = {240, 144, 57, 33}, .visible = false},
    {CONTROL(gbDestolo), .bounds = {0, 0, 213, 65}, .text = "Destolo", .tabOrder = 1},
    {CONTROL(lbOrario), .parent = "gbDestolo", .bounds = {32, 16, 28, 13}, .text = "Orario"},
    {CONTROL(lbAllarme), .parent = "gbDestolo", .bounds = {136, 16, 34, 13}, .text = "Allarme"},
    // The running time, two digits in each field at the most; the digits of
    // the window's font are all one width.
    {CONTROL(edtOrario), .parent = "gbDestolo", .bounds = {32, 32, 49, 21}, .enabled = false,
     .fitText = "00:00:00"},
    {CONTROL(edtOra), .parent = "gbDestolo", .bounds = {136, 32, 20, 21}, .text = "0",
     .tabOrder = 1, .maxLength = 2},
    {CONTROL(edtMinuti), .parent = "gbDestolo", .bounds = {160, 32, 20, 21}, .text = "0",
     .tabOrder = 2, .maxLength = 2},
    {CONTROL(gbOpzioni), .bounds = {0, 64, 213, 97}, .text = "Opzioni", .tabOrder = 2},
    {CONTROL(cbRiavvia), .parent = "gbOpzioni", .bounds = {112, 72, 97, 17},
     .text = "Attiva Riavvia"},
    {CONTROL(btnSuono), .parent = "gbOpzioni", .bounds = {8, 16, 89, 25}, .text = "Scegli suono",
     .tabOrder = 1},
    {CONTROL(btnProg), .parent = "gbOpzioni", .bounds = {112, 16, 89, 25}, .text = "Scegli progr.",
     .tabOrder = 2},
    {CONTROL(cbAllarme), .parent = "gbOpzioni", .bounds = {8, 48, 104, 17},
     .text = "Attiva allarme", .tabOrder = 3},
    {CONTROL(cbProg), .parent = "gbOpzioni", .bounds = {112, 48, 97, 17}, .text = "Attiva prog.",
     .tabOrder = 4},
    {CONTROL(cbArresta), .parent = "gbOpzioni", .bounds = {8, 72, 104, 17},
     .text = "Attiva Arresto", .tabOrder = 5},
};
#undef CONTROL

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

// Fixed border with system menu, minimise and close buttons; 213 x 164 is the
// client area, the layout is made for 96 pixels per inch (8 pt is 11 pixels).
// The face is TrueType, so the text is smooth at every density: the bitmap
// "MS Sans Serif" of the first design has a few sizes only, and its
// TrueType twin keeps its metrics.
const native::WindowSpec kWindow = {
    .kind = native::Kind::Form,
    .className = "TForm1",
    .name = "Form1",
    .left = 507,
    .top = 128,
    .width = 213,
    .height = 164,
    .text = "Destolo 2.1",
    .fontName = "Microsoft Sans Serif",
    .fontHeight = 11,
};

}  // namespace

std::span<const design::ControlRow> design::Controls() { return kControls; }
const native::WindowSpec& design::Window() { return kWindow; }

TForm1::TForm1(TComponent* owner) : TForm(owner, kWindow) {
  LoadDesign();
  BindEvents();
  Application->Guard([&] { FormCreate(this); });
}

void TForm1::LoadDesign() {
  std::map<std::string, TWinControl*> containers;
  for (const design::ControlRow& row : kControls) {
    native::WindowSpec spec{};
    spec.name = row.name;
    spec.left = row.bounds.left;
    spec.top = row.bounds.top;
    spec.width = row.bounds.width;
    spec.height = row.bounds.height;
    spec.text = row.text;
    spec.enabled = row.enabled;
    spec.visible = row.visible;
    spec.maxLength = row.maxLength;
    spec.fitText = row.fitText;
    TWinControl* parent = row.parent ? containers.at(row.parent) : this;
    TControl* control = row.make(*this, parent, spec, row.tabOrder);
    if (auto* container = dynamic_cast<TWinControl*>(control)) containers[row.name] = container;
  }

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
      const ScopeExit wake([this] { UpdateWakeTimer(); });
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
