// Windowed controls. Each holds the state the program reads and pushes every
// change to its native window; user input comes back through Native* calls.
//
// Event rules the program relies on:
// - setting a check box's Checked from code runs OnClick at once, and only
//   when the state really changes; a user click toggles, then runs OnClick;
// - setting an edit's Text to a different text raises OnChange, as typing does;
// - a focus move runs OnExit of the control left, then OnEnter of the control
//   entered; when OnExit sends the focus elsewhere, the control that was about
//   to get it does not, and a control focused again from its own OnExit is
//   entered anew.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/native.h"

class TForm;
class TWinControl;

using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key)>;

class TControl : public TComponent {
 public:
  TControl(TComponent* owner, TWinControl* parent, const native::WindowSpec& spec);
  ~TControl() override;

  native::Handle Handle() const { return handle_; }
  TWinControl* Parent() const { return parent_; }
  TForm* Form();  // the form this control lies on
  const native::WindowSpec& Spec() const { return spec_; }

  const std::string& Caption() const { return text_; }
  void SetCaption(const std::string& text);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  virtual bool Visible() const { return spec_.visible; }
  // The scheme's colours its text is drawn in, and behind it.
  virtual native::Colors TextColors() const;

 protected:
  void CreateNative();
  std::string text_;

 private:
  friend class TWinControl;
  TWinControl* parent_;
  native::WindowSpec spec_;
  bool enabled_;
  native::Handle handle_ = nullptr;
};

class TWinControl : public TControl {
 public:
  TWinControl(TComponent* owner, TWinControl* parent, const native::WindowSpec& spec, int tabOrder,
              bool tabStop);
  ~TWinControl() override;

  int TabOrder() const { return tabOrder_; }
  bool TabStop() const { return tabStop_; }
  bool CanFocus() const;
  void SetFocus();
  // What a screen reader says for the control, in place of what Windows
  // finds (for an edit, the label before it).
  void SetAccessibleName(const std::string& name) { native::SetAccessibleName(Handle(), name); }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // Controls placed on this one, in creation order.
  const std::vector<TControl*>& Controls() const { return controls_; }

  // The native control has received the focus.
  void NativeFocused();
  // The user clicked it, or pressed the space bar on it; only buttons and
  // check boxes react.
  virtual void NativeClicked() {}
  // A key went down while it had the focus; false: the key is swallowed.
  virtual bool NativeKeyDown(uint16_t& key);

 protected:
  friend class TForm;
  virtual void DoEnter();
  virtual void DoExit();

 private:
  friend class TControl;
  int tabOrder_;
  bool tabStop_;
  std::vector<TControl*> controls_;
};

class TLabel : public TControl {
 public:
  TLabel(TComponent* owner, TWinControl* parent, native::WindowSpec spec);
};

class TGroupBox : public TWinControl {
 public:
  TGroupBox(TComponent* owner, TWinControl* parent, native::WindowSpec spec, int tabOrder);
};

class TButton : public TWinControl {
 public:
  TButton(TComponent* owner, TWinControl* parent, native::WindowSpec spec, int tabOrder);
  TNotifyEvent OnClick;
  void NativeClicked() override;
  // Enter presses the focused button, as a click does: Windows does so only
  // in a dialog, and this window is none.
  bool NativeKeyDown(uint16_t& key) override;
};

class TCheckBox : public TWinControl {
 public:
  TCheckBox(TComponent* owner, TWinControl* parent, native::WindowSpec spec, int tabOrder);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  TNotifyEvent OnClick;
  void NativeClicked() override;

 private:
  bool checked_ = false;
};

class TEdit : public TWinControl {
 public:
  TEdit(TComponent* owner, TWinControl* parent, native::WindowSpec spec, int tabOrder);
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  int MaxLength() const { return Spec().maxLength; }
  native::Colors TextColors() const override;

  TNotifyEvent OnChange;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyDown;

  void NativeTextChanged(const std::string& text);
  bool NativeKeyDown(uint16_t& key) override;
  bool NativeKeyPress(char& key);  // false: the character is discarded

 protected:
  void DoEnter() override;
};
