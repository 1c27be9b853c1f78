// The window as designed: every control with its design-time settings, and
// the window itself.
#include "app/form_design.h"

#include <map>
#include <type_traits>
#include <utility>

#include "app/unit1.h"

namespace {

// Each row names its field once; the field's type says what the row makes,
// so a row cannot make a component of another kind than its field holds.
template <auto Field>
struct Row {
  using T =
      std::remove_pointer_t<std::remove_reference_t<decltype(std::declval<TForm1&>().*Field)>>;
  static_assert(std::is_base_of_v<TControl, T>, "a control row names a control field");

  static TControl* Make(TComponent* owner, TWinControl* parent, native::WindowSpec spec,
                        int tabOrder) {
    spec.bold = std::is_same_v<T, TGroupBox>;  // the group captions are bold, their children not
    if constexpr (std::is_same_v<T, TLabel>) {
      return new T(owner, parent, spec);
    } else {
      return new T(owner, parent, spec, tabOrder);
    }
  }
  static void Keep(TForm1& form, TControl* made) { form.*Field = static_cast<T*>(made); }
};

#define CONTROL(field) \
  .make = &Row<&TForm1::field>::Make, .keep = &Row<&TForm1::field>::Keep, .name = #field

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

void design::MakeControls(TForm& form,
                          const std::function<void(const ControlRow& row, TControl* made)>& made) {
  std::map<std::string, TWinControl*> containers;
  for (const ControlRow& row : kControls) {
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
    TWinControl* parent = row.parent ? containers.at(row.parent) : &form;
    TControl* control = row.make(&form, parent, spec, row.tabOrder);
    if (auto* container = dynamic_cast<TWinControl*>(control)) containers[row.name] = container;
    if (made) made(row, control);
  }
}
