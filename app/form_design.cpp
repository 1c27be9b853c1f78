// The window as designed: every control, component and menu item with its
// design-time settings, made in this order when the window is loaded.
#include <functional>
#include <map>
#include <type_traits>

#include "app/unit1.h"

namespace {

// Stores a component made from a row into its field of the window.
using Setter = void (*)(TForm1& form, TComponent* component);
template <auto Field>
void Set(TForm1& form, TComponent* component) {
  using T = std::remove_pointer_t<std::remove_reference_t<decltype(form.*Field)>>;
  form.*Field = dynamic_cast<T*>(component);
}
// A row names its field once: the setter and the component's name.
#define FIELD(name) &Set<&TForm1::name>, #name

enum class Class { MediaPlayer, GroupBox, Label, Edit, CheckBox, Button };

struct ControlRow {
  Setter set;
  const char* name;
  Class cls;
  const char* parent;  // nullptr: the window itself
  int left, top, width, height;
  const char* text;
  int tabOrder;
  int maxLength = 0;
  bool enabled = true;
  bool visible = true;
};

// In creation order, which is also the stacking order within each parent.
const ControlRow kControls[] = {
    {FIELD(MediaPlayer1), Class::MediaPlayer, nullptr, 240, 144, 57, 33, "", 0, 0, true, false},
    {FIELD(gbDestolo), Class::GroupBox, nullptr, 0, 0, 213, 65, "Destolo", 1},
    {FIELD(lbOrario), Class::Label, "gbDestolo", 32, 16, 28, 13, "Orario", 0},
    {FIELD(lbAllarme), Class::Label, "gbDestolo", 136, 16, 34, 13, "Allarme", 0},
    {FIELD(edtOrario), Class::Edit, "gbDestolo", 32, 32, 49, 21, "", 0, 0, false},
    {FIELD(edtOra), Class::Edit, "gbDestolo", 136, 32, 20, 21, "0", 1, 2},
    {FIELD(edtMinuti), Class::Edit, "gbDestolo", 160, 32, 20, 21, "0", 2, 2},
    {FIELD(gbOpzioni), Class::GroupBox, nullptr, 0, 64, 213, 97, "Opzioni", 2},
    {FIELD(cbRiavvia), Class::CheckBox, "gbOpzioni", 112, 72, 97, 17, "Attiva Riavvia", 0},
    {FIELD(btnSuono), Class::Button, "gbOpzioni", 8, 16, 89, 25, "Scegli suono", 1},
    {FIELD(btnProg), Class::Button, "gbOpzioni", 112, 16, 89, 25, "Scegli progr.", 2},
    {FIELD(cbAllarme), Class::CheckBox, "gbOpzioni", 8, 48, 104, 17, "Attiva allarme", 3},
    {FIELD(cbProg), Class::CheckBox, "gbOpzioni", 112, 48, 97, 17, "Attiva prog.", 4},
    {FIELD(cbArresta), Class::CheckBox, "gbOpzioni", 8, 72, 104, 17, "Attiva Arresto", 5},
};

struct MenuRow {
  Setter set;
  const char* name;
  const char* caption;  // "-": a separator
  bool isDefault = false;
};

// The tray menu, top to bottom.
const MenuRow kTrayMenu[] = {
    {FIELD(Visualizzafinestra1), "Visualizza finestra", true},
    {FIELD(Lingua1), "Lingua"},
    {FIELD(N2), "-"},
    {FIELD(Attivaallarme1), "Attiva allarme"},
    {FIELD(Attivaprogramma1), "Attiva programma"},
    {FIELD(N3), "-"},
    {FIELD(AttivaArresta1), "Arresta Pc"},
    {FIELD(AttivaRiavvia1), "Riavvio Pc"},
    {FIELD(N1), "-"},
    {FIELD(Esci1), "Esci"},
};
#undef FIELD

// Fixed border with system menu, minimise and close buttons; 213 x 164 is the
// client area, the layout is made for 96 pixels per inch (8 pt is 11 pixels).
const native::WindowSpec kWindow = {
    .kind = native::Kind::Form,
    .className = "TForm1",
    .name = "Form1",
    .left = 507,
    .top = 128,
    .width = 213,
    .height = 164,
    .text = "Destolo 2.1",
    .fontName = "MS Sans Serif",
    .fontHeight = 11,
};

TControl* Make(TComponent* owner, TWinControl* parent, const ControlRow& row) {
  native::WindowSpec spec{};
  spec.name = row.name;
  spec.left = row.left;
  spec.top = row.top;
  spec.width = row.width;
  spec.height = row.height;
  spec.text = row.text;
  spec.enabled = row.enabled;
  spec.visible = row.visible;
  spec.maxLength = row.maxLength;
  spec.bold = row.cls == Class::GroupBox;  // the group captions are bold, their children not
  switch (row.cls) {
    case Class::MediaPlayer: return new TMediaPlayer(owner, parent, spec, row.tabOrder);
    case Class::GroupBox: return new TGroupBox(owner, parent, spec, row.tabOrder);
    case Class::Label: return new TLabel(owner, parent, spec);
    case Class::Edit: return new TEdit(owner, parent, spec, row.tabOrder);
    case Class::CheckBox: return new TCheckBox(owner, parent, spec, row.tabOrder);
    case Class::Button: return new TButton(owner, parent, spec, row.tabOrder);
  }
  return nullptr;
}

}  // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner, kWindow) {
  LoadDesign();
  BindEvents();
  Application->Guard([&] { FormCreate(this); });
}

void TForm1::LoadDesign() {
  std::map<std::string, TWinControl*> containers;
  for (const ControlRow& row : kControls) {
    TWinControl* parent = row.parent ? containers.at(row.parent) : this;
    TControl* control = Make(this, parent, row);
    if (auto* container = dynamic_cast<TWinControl*>(control)) containers[row.name] = container;
    row.set(*this, control);
  }

  PopupMenu1 = new TPopupMenu(this, "PopupMenu1");
  for (const MenuRow& row : kTrayMenu) {
    auto* item = new TMenuItem(this, row.name, row.caption);
    item->Default = row.isDefault;
    PopupMenu1->Items().Add(item);
    row.set(*this, item);
  }

  Timer1 = new TTimer(this, "Timer1");  // 1000 ms, enabled: ticks once its handler is set
  Timer1->SetAlignedToSecond(true);  // the display shows the true second, alarms fire on time

  OpenDialog1 = new TOpenDialog(this, "OpenDialog1");
  OpenDialog1->Title = "Scegli...";
  OpenDialog1->Filter = "Programma (*.exe) | *.exe";

  CoolTrayIcon1 = new TCoolTrayIcon(this, "CoolTrayIcon1");
  CoolTrayIcon1->Hint = "Destolo 2.1";
  CoolTrayIcon1->PopupMenu = PopupMenu1;
  CoolTrayIcon1->SetMinimizeToTray(true);
  CoolTrayIcon1->SetIconVisible(true);
}

template <class... Args>
static std::function<void(Args...)> Handler(TForm1* form, void (TForm1::*method)(Args...)) {
  return [form, method](Args... args) { (form->*method)(args...); };
}

void TForm1::BindEvents() {
  OnCloseQuery = Handler(this, &TForm1::FormCloseQuery);
  OnQueryEndSession = Handler(this, &TForm1::FormQueryEndSession);
  Timer1->SetOnTimer(Handler(this, &TForm1::Timer1Timer));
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
  edtOra->OnExit = Handler(this, &TForm1::edtOraExit);
  edtMinuti->OnExit = Handler(this, &TForm1::edtMinutiExit);
  cbAllarme->OnClick = Handler(this, &TForm1::cbAllarmeClick);
  cbProg->OnClick = Handler(this, &TForm1::cbProgClick);
  cbArresta->OnClick = Handler(this, &TForm1::cbArrestaClick);
  cbRiavvia->OnClick = Handler(this, &TForm1::cbRiavviaClick);
  Attivaallarme1->OnClick = Handler(this, &TForm1::Attivaallarme1Click);
  Attivaprogramma1->OnClick = Handler(this, &TForm1::Attivaprogramma1Click);
  AttivaArresta1->OnClick = Handler(this, &TForm1::AttivaArresta1Click);
  AttivaRiavvia1->OnClick = Handler(this, &TForm1::AttivaRiavvia1Click);
  btnSuono->OnClick = Handler(this, &TForm1::btnSuonoClick);
  btnProg->OnClick = Handler(this, &TForm1::btnProgClick);
}
