#include "platform/controls.h"

#include <algorithm>

#include "platform/forms.h"

// ---- TControl

TControl::TControl(TComponent* owner, TWinControl* parent, const native::WindowSpec& spec)
    : TComponent(owner, spec.name),
      text_(spec.text),
      parent_(parent),
      spec_(spec),
      enabled_(spec.enabled) {
  if (parent_) parent_->controls_.push_back(this);
  CreateNative();
}

TControl::~TControl() {
  DestroyComponents();
  // Forgotten by its parent and its window before its native window goes:
  // destroying a focused window moves the focus, and the events that follow
  // must not find this control.
  if (parent_) {
    auto& siblings = parent_->controls_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  if (TForm* form = Form()) form->ControlDestroyed(this);
  native::DestroyNativeWindow(handle_);
}

void TControl::CreateNative() {
  handle_ = native::CreateWindowFor(*this, parent_ ? parent_->Handle() : nullptr, spec_);
  // Laid out at its window's density; a form sizes itself once it is made.
  if (TForm* form = Form()) form->Place(*this);
}

TForm* TControl::Form() {
  TControl* control = this;
  while (control->parent_) control = control->parent_;
  return dynamic_cast<TForm*>(control);
}

void TControl::SetCaption(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  native::SetText(handle_, text);
  if (spec_.kind == native::Kind::Form) return;
  if (TForm* form = Form()) form->Place(*this);  // its caption may need more room
}

// Captions on the window's face, in the scheme's colours for it.
native::Colors TControl::TextColors() const {
  return {native::SysColor::ButtonText, native::SysColor::ButtonFace};
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  native::SetEnabled(handle_, enabled);
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* owner, TWinControl* parent, const native::WindowSpec& spec,
                         int tabOrder, bool tabStop)
    : TControl(owner, parent, spec), tabOrder_(tabOrder), tabStop_(tabStop) {}

TWinControl::~TWinControl() {
  // The window forgets this control and the controls inside it while their
  // links still lead here: once cut, a focused control inside that outlives
  // this one, or that this one owns and releases last, is no longer seen as
  // going with it.
  if (TForm* form = Form()) form->ControlDestroyed(this);
  // Controls that outlive this one lose their native windows with it, and
  // nothing reaches them through this one any more.
  for (TControl* control : controls_) control->parent_ = nullptr;
  controls_.clear();
}

bool TWinControl::CanFocus() const {
  for (const TControl* control = this; control; control = control->Parent()) {
    if (!control->Visible() || !control->Enabled()) return false;
  }
  return true;
}

void TWinControl::SetFocus() {
  if (TForm* form = Form()) form->FocusControl(this);
}

void TWinControl::NativeFocused() {
  TForm* form = Form();
  if (!form || form->Destroying()) return;
  // The window itself, or a container such as a group box (it gets the focus
  // when the focused control inside it is destroyed), holds no focus of its
  // own: it hands it on.
  if (form == this || !TabStop()) {
    form->NativeActivated();
    return;
  }
  Application->Guard([&] { form->FocusControl(this, true); });
}

bool TWinControl::NativeKeyDown(uint16_t&) { return true; }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// ---- simple controls

namespace {
native::WindowSpec WithKind(native::Kind kind, native::WindowSpec spec) {
  spec.kind = kind;
  return spec;
}
}  // namespace

TLabel::TLabel(TComponent* owner, TWinControl* parent, native::WindowSpec spec)
    : TControl(owner, parent, WithKind(native::Kind::Label, spec)) {}

TGroupBox::TGroupBox(TComponent* owner, TWinControl* parent, native::WindowSpec spec, int tabOrder)
    : TWinControl(owner, parent, WithKind(native::Kind::GroupBox, spec), tabOrder, false) {}

TButton::TButton(TComponent* owner, TWinControl* parent, native::WindowSpec spec, int tabOrder)
    : TWinControl(owner, parent, WithKind(native::Kind::Button, spec), tabOrder, true) {}

void TButton::NativeClicked() {
  Application->Guard([&] {
    if (OnClick) OnClick(this);
  });
}

bool TButton::NativeKeyDown(uint16_t& key) {
  if (key != native::kVkReturn) return true;
  NativeClicked();
  return false;
}

// ---- TCheckBox

TCheckBox::TCheckBox(TComponent* owner, TWinControl* parent, native::WindowSpec spec, int tabOrder)
    : TWinControl(owner, parent, WithKind(native::Kind::CheckBox, spec), tabOrder, true) {}

void TCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  native::SetChecked(Handle(), checked);
  if (OnClick) OnClick(this);
}

void TCheckBox::NativeClicked() {
  Application->Guard([&] { SetChecked(!checked_); });
}

// ---- TEdit

TEdit::TEdit(TComponent* owner, TWinControl* parent, native::WindowSpec spec, int tabOrder)
    : TWinControl(owner, parent, WithKind(native::Kind::Edit, spec), tabOrder, true) {}

void TEdit::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;  // set first, so the native control's echo of the change is ignored
  native::SetText(Handle(), text);
  if (OnChange) OnChange(this);
}

// A disabled edit, which only shows a text, writes it in the scheme's grey.
native::Colors TEdit::TextColors() const {
  return {Enabled() ? native::SysColor::WindowText : native::SysColor::GrayText,
          native::SysColor::Window};
}

void TEdit::NativeTextChanged(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Application->Guard([&] {
    if (OnChange) OnChange(this);
  });
}

bool TEdit::NativeKeyDown(uint16_t& key) {
  Application->Guard([&] {
    if (OnKeyDown) OnKeyDown(this, key);
  });
  return key != 0;
}

bool TEdit::NativeKeyPress(char& key) {
  Application->Guard([&] {
    if (OnKeyPress) OnKeyPress(this, key);
  });
  return key != 0;
}

void TEdit::DoEnter() {
  // Entered with the keyboard (or by the program), the whole text is selected,
  // so the first key typed replaces it; entered with the mouse, it is not.
  if (!native::MouseButtonDown()) native::SelectAll(Handle());
  TWinControl::DoEnter();
}
