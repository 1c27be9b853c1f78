#include "platform/forms.h"

#include <algorithm>

#include "platform/timer.h"

namespace {
constexpr uint32_t kQueryEndSession = 0x0011;  // WM_QUERYENDSESSION

native::WindowSpec AsForm(native::WindowSpec spec) {
  spec.kind = native::Kind::Form;
  spec.visible = false;
  return spec;
}
}  // namespace

// ---- TForm

TForm::TForm(TComponent* owner, native::WindowSpec spec)
    : TWinControl(owner, nullptr, AsForm(std::move(spec)), 0, false),
      becomesMainForm_(!Application->MainForm()) {
  Application->forms_.push_back(this);
  dpi_ = native::WindowDpi(Handle());
  native::SetClientSize(Handle(), Scaled(Spec().width), Scaled(Spec().height), dpi_);
}

namespace {
int ScaledAt(int designed, int dpi) {
  return (designed * dpi + native::kDefaultDpi / 2) / native::kDefaultDpi;
}

long long Overlap(const native::Rect& a, const native::Rect& b) {
  const long long width = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const long long height = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}
}  // namespace

int TForm::Scaled(int designed) const { return ScaledAt(designed, dpi_); }

namespace {
// Designed pixels, at 96 per inch, that a caption needs beside its text: a
// push button's edges and their padding; a check box's box and the gap
// after it. And the gap a widened control keeps from the next on its line.
constexpr int kButtonEdges = 8;
constexpr int kCheckBoxMark = 18;
constexpr int kGapToNext = 4;
}  // namespace

void TForm::Place(TControl& control) {
  const native::WindowSpec& spec = control.Spec();
  native::Handle window = control.Handle();
  if (!window) return;
  native::Rect bounds{Scaled(spec.left), Scaled(spec.top), Scaled(spec.width), Scaled(spec.height)};
  if (spec.kind != native::Kind::MediaPlayer) {
    native::SetFont(window, Spec().fontName, Scaled(Spec().fontHeight), spec.bold);
  }
  switch (spec.kind) {
    case native::Kind::Label:  // grown as far as its caption needs: a translation is never cut
      bounds.width = std::max(bounds.width, native::TextWidth(window, control.Caption()));
      break;
    case native::Kind::Button:  // the caption within the button's edges
      Widen(control, bounds, native::TextWidth(window, control.Caption()) + Scaled(kButtonEdges));
      break;
    case native::Kind::CheckBox:  // the caption beside the box
      Widen(control, bounds, native::TextWidth(window, control.Caption()) + Scaled(kCheckBoxMark));
      break;
    case native::Kind::Edit:
      if (!spec.fitText.empty()) {
        // Its margins give way first, down to none; only then does it grow.
        const int spare =
            bounds.width - native::EditBorders(window) - native::TextWidth(window, spec.fitText);
        native::SetEditMargins(window, std::clamp(spare / 2, 0, Scaled(1)));
        Widen(control, bounds, bounds.width - spare);
      }
      break;
    default: break;
  }
  native::SetBounds(window, bounds);
}

// A text that the designed size cuts at this density widens its control,
// never over the next control on its line.
void TForm::Widen(TControl& control, native::Rect& bounds, int needed) {
  if (needed <= bounds.width || !control.Parent()) return;
  const native::WindowSpec& spec = control.Spec();
  int right = control.Parent()->Spec().width;
  for (const TControl* other : control.Parent()->Controls()) {
    const native::WindowSpec& o = other->Spec();
    const bool sameLine = o.top < spec.top + spec.height && spec.top < o.top + o.height;
    if (other != &control && sameLine && o.left >= spec.left + spec.width) {
      right = std::min(right, o.left);
    }
  }
  const int widest = Scaled(right - kGapToNext) - bounds.left;
  bounds.width = std::max(bounds.width, std::min(needed, widest));
}

void TForm::PlaceControls(TWinControl& parent) {
  for (TControl* control : parent.Controls()) {
    Place(*control);
    if (auto* inner = dynamic_cast<TWinControl*>(control)) PlaceControls(*inner);
  }
}

void TForm::NativeDpiChanged(int dpi, const native::Rect& suggested) {
  if (dpi <= 0 || destroying_) return;
  dpi_ = dpi;
  native::SetBounds(Handle(), suggested);
  PlaceControls(*this);
}

bool TForm::NativeDpiScaledSize(int dpi, native::Size& client) const {
  if (dpi <= 0 || destroying_) return false;
  client = {ScaledAt(Spec().width, dpi), ScaledAt(Spec().height, dpi)};
  return true;
}

void TForm::NativeScreensChanged() {
  if (destroying_ || !showing_) return;  // a hidden window is put on a screen when shown
  Application->Guard([&] { PutOnScreen(); });
}

// The window may have waited in the tray for days: the monitor it was on may
// be gone, the resolution or the work area smaller, the scale another. Where
// it lies mostly outside the work area of the monitor it is nearest, it moves
// into it, and it takes that monitor's density.
void TForm::PutOnScreen() {
  if (destroying_ || native::IsMinimized(Handle())) return;
  const native::Screen screen = native::ScreenOf(Handle());
  const native::Rect r = native::FormBounds(Handle());
  const bool mostlyOff = 2 * Overlap(r, screen.work) < 1LL * r.width * r.height;
  if (!mostlyOff && screen.dpi == dpi_) return;
  if (mostlyOff) {
    // Moved first at its size now: on Windows the move itself may bring the
    // monitor's density (WM_DPICHANGED), with the size for it.
    const native::Rect& work = screen.work;
    native::SetBounds(
        Handle(), {std::max(work.left, std::min(r.left, work.left + work.width - r.width)),
                   std::max(work.top, std::min(r.top, work.top + work.height - r.height)), r.width,
                   r.height});
  }
  if (screen.dpi != dpi_) {  // no such message came: hidden, or an older Windows
    dpi_ = screen.dpi;
    PlaceControls(*this);
  }
  native::SetClientSize(Handle(), Scaled(Spec().width), Scaled(Spec().height), dpi_);
}

TForm::~TForm() {
  destroying_ = true;
  auto& forms = Application->forms_;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  if (Application->mainForm_ == this) Application->mainForm_ = nullptr;
  DestroyComponents();
}

void TForm::Show() {
  showing_ = true;
  PutOnScreen();
  native::ShowForm(Handle(), native::Show::Normal);
  // A window that was already active while hidden (a message box closed over
  // it, say) hears of no activation now: give its control the focus here.
  if (native::IsActiveWindow(Handle())) RestoreFocus();
}

void TForm::Hide() {
  showing_ = false;
  native::ShowForm(Handle(), native::Show::Hide);
}

bool TForm::Minimized() const { return native::IsMinimized(Handle()); }

void TForm::Restore() {
  if (Minimized()) native::ShowForm(Handle(), native::Show::Normal);
}

void TForm::BringToFront() { native::BringToFront(Handle()); }

bool TForm::IsMainForm() const {
  return Application->MainForm() == this || (becomesMainForm_ && !Application->MainForm());
}

void TForm::Close() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) return;
  Hide();
  // Also while its start-up waits in a box: the program ends once that box
  // has closed, and the window is never shown.
  if (IsMainForm()) Application->Terminate();
}

void TForm::FocusControl(TWinControl* target, bool fromNative) {
  // A move to where the focus already is, or is already heading, changes nothing.
  if (target == pending_ || (target == focused_ && !pending_)) {
    if (!fromNative && target == focused_) native::FocusWindow(target->Handle());
    return;
  }
  pending_ = target;
  if (TWinControl* old = focused_) {
    focused_ = nullptr;  // being left: focusing it again from its exit enters it anew
    try {
      old->DoExit();
    } catch (...) {
      // A failed exit keeps the focus where it was.
      if (pending_ == target) {
        pending_ = nullptr;
        focused_ = old;
        native::FocusWindow(old->Handle());
      }
      throw;
    }
    if (pending_ != target) return;  // the exit reaction sent the focus elsewhere
  }
  focused_ = target;
  native::FocusWindow(target->Handle());
  target->DoEnter();
  if (pending_ == target) pending_ = nullptr;
}

std::vector<TWinControl*> TForm::TabList() {
  std::vector<TWinControl*> list;
  std::function<void(TWinControl*)> collect = [&](TWinControl* container) {
    std::vector<TWinControl*> children;
    for (TControl* control : container->Controls()) {
      if (auto* windowed = dynamic_cast<TWinControl*>(control)) children.push_back(windowed);
    }
    std::stable_sort(children.begin(), children.end(),
                     [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TWinControl* child : children) {
      if (!child->CanFocus()) continue;
      if (!child->Controls().empty()) {
        collect(child);
      } else if (child->TabStop()) {
        list.push_back(child);
      }
    }
  };
  collect(this);
  return list;
}

void TForm::SelectFirst() {
  auto list = TabList();
  if (!list.empty()) FocusControl(list.front());
}

void TForm::SelectNext(bool forward) {
  auto list = TabList();
  if (list.empty()) return;
  auto at = std::find(list.begin(), list.end(), focused_);
  if (at == list.end()) {
    FocusControl(forward ? list.front() : list.back());
    return;
  }
  size_t index = at - list.begin();
  size_t next = forward ? (index + 1) % list.size() : (index + list.size() - 1) % list.size();
  FocusControl(list[next]);
}

void TForm::NativeCloseRequest() {
  if (destroying_) return;
  Application->Guard([&] { Close(); });
}

void TForm::NativeMinimizeRequest() {
  Application->Guard([&] { Application->Minimize(); });
}

void TForm::ControlDestroyed(TControl* control) {
  auto within = [control](TControl* c) {
    for (; c; c = c->Parent()) {
      if (c == control) return true;
    }
    return false;
  };
  // Forgotten without an exit reaction: the control is half gone.
  if (within(focused_)) focused_ = nullptr;
  if (within(pending_)) pending_ = nullptr;
}

void TForm::RestoreFocus() {
  if (destroying_ || !showing_) return;
  // Back to the control that holds the focus, without any reaction; a window
  // without one enters its first control.
  TWinControl* holder = pending_ ? pending_ : focused_;
  if (holder && holder->CanFocus()) {
    native::FocusWindow(holder->Handle());
  } else {
    SelectFirst();
  }
}

void TForm::NativeActivated() {
  Application->Guard([&] { RestoreFocus(); });
}

void TForm::NativeTabKey(bool backward) {
  // We move the focus ourselves, not a dialog's loop: tell Windows that the
  // keyboard is in use, or the focused control may show no sign of it.
  native::ShowFocusCues(Handle());
  Application->Guard([&] { SelectNext(!backward); });
}

intptr_t TForm::NativeQueryEndSession() {
  TMessage message{kQueryEndSession, 1};
  // A call of the teardown that waits on another process (the tray icon's
  // removal) takes messages sent meanwhile: the handlers are gone already.
  if (destroying_) return message.result;
  Application->Guard([&] {
    if (OnQueryEndSession) {
      OnQueryEndSession(message);
    } else {
      bool canClose = true;
      if (OnCloseQuery) OnCloseQuery(this, canClose);
      message.result = canClose ? 1 : 0;
    }
  });
  return message.result;
}

void TForm::NativeClockChanged() {
  if (destroying_) return;
  for (TComponent* component : Components()) {
    if (auto* timer = dynamic_cast<TTimer*>(component)) timer->NativeClockChanged();
  }
  Application->Guard([&] {
    if (OnClockChange) OnClockChange(this);
  });
}

void TForm::NativeResumed() {
  NativeClockChanged();
  if (destroying_) return;
  Application->Guard([&] {
    if (OnResume) OnResume(this);
  });
}

// ---- TApplication

namespace {
TApplication theApplication;
}  // namespace
TApplication* Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr, "Application") {}

TApplication::~TApplication() { ReleaseForms(); }

void TApplication::ShowMainForm() {
  if (!mainForm_ || terminated_) return;
  if (native::StartedMinimized()) {
    Minimize();
  } else {
    mainForm_->Show();
  }
}

void TApplication::Run() {
  if (mainForm_ && !terminated_) {
    ShowMainForm();
    native::NoteStartUp("shown");
    native::RunMessageLoop();
  }
  ReleaseForms();
}

void TApplication::Terminate() {
  terminated_ = true;
  native::QuitMessageLoop();
}

void TApplication::ReleaseForms() {
  while (!forms_.empty()) delete forms_.back();
}

void TApplication::NativeEndSession(bool ending) {
  if (ending) Terminate();
}

void TApplication::Minimize() {
  minimized_ = true;
  if (minimizeHandlers_.empty()) {
    if (mainForm_) native::ShowForm(mainForm_->Handle(), native::Show::Minimized);
    return;
  }
  auto handlers = minimizeHandlers_;
  for (auto& entry : handlers) entry.second();
}

void TApplication::Restore() {
  minimized_ = false;
  if (mainForm_) mainForm_->Restore();
}

void TApplication::AddMinimizeHandler(TObject* who, std::function<void()> handler) {
  minimizeHandlers_.emplace_back(who, std::move(handler));
}

void TApplication::RemoveMinimizeHandler(TObject* who) {
  auto& list = minimizeHandlers_;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const auto& entry) { return entry.first == who; }),
             list.end());
}

void TApplication::Defer(std::function<void()> call) {
  native::PostDeferred([call = std::move(call)] { Application->Guard(call); });
}

native::Handle TApplication::BoxOwner() const {
  if (mainForm_) return mainForm_->Handle();
  return forms_.empty() ? nullptr : forms_.back()->Handle();
}

void TApplication::ModalEnded(native::Handle owner) {
  for (TForm* form : forms_) {
    if (form->Handle() == owner && native::IsActiveWindow(owner)) form->RestoreFocus();
  }
}

namespace {
// A box is seen for sure only on top of every window, unless its own window
// is the active one in front: the user may be elsewhere, the window hidden
// in the tray, or the alarm's top-most notice in front of it.
bool BoxMustBeTopmost(native::Handle owner) {
  return !native::ProgramIsForeground() || !owner || !native::IsActiveWindow(owner);
}
}  // namespace

void TApplication::MessageBox(const std::string& text) {
  native::Handle owner = BoxOwner();
  native::ShowMessageBox(owner, text, Title, false, BoxMustBeTopmost(owner));
  ModalEnded(owner);
}

void TApplication::ShowException(const std::exception& error) {
  native::Handle owner = BoxOwner();
  native::ShowMessageBox(owner, ErrorBoxText(error.what()), Title, true, BoxMustBeTopmost(owner));
  ModalEnded(owner);
}

std::string ErrorBoxText(const std::string& message) {
  std::string text = message;
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}
