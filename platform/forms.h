// Top-level windows and the application object.
#pragma once
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/controls.h"

using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

// A window message as a handler sees it: the handler sets the result.
struct TMessage {
  uint32_t msg;
  intptr_t result;
};

class TForm : public TWinControl {
 public:
  TForm(TComponent* owner, native::WindowSpec spec);
  ~TForm() override;

  void Show();
  void Hide();
  bool Showing() const { return showing_; }
  bool Visible() const override { return showing_; }
  bool Minimized() const;
  void Restore();  // a minimised window becomes normal
  void BringToFront();
  void Close();  // a close request, as the close button makes it

  TCloseQueryEvent OnCloseQuery;
  std::function<void(TMessage& message)> OnQueryEndSession;
  TNotifyEvent OnClockChange;  // after the window's timers have ticked anew
  TNotifyEvent OnResume;       // the computer woke from sleep; after OnClockChange

  // The control that has the focus, or that gets it back when the window is
  // active again.
  TWinControl* ActiveControl() const { return focused_; }
  // Moves the focus to target, running the exit and enter reactions. In a
  // window not shown the reactions run now, and the control takes the native
  // focus when the window is activated, with none then.
  void FocusControl(TWinControl* target, bool fromNative = false);
  void SelectFirst();
  void SelectNext(bool forward);
  // Gives the focus back to the control that holds it (or enters the first
  // one) when the window is shown, without any reaction.
  void RestoreFocus();

  // True from the start of the window's destruction: no event reaches it or
  // its controls any more.
  bool Destroying() const { return destroying_; }
  // The application's main window, or the window being created to become
  // it: closing either ends the program.
  bool IsMainForm() const;
  // A control of this window is being destroyed: the window forgets it.
  void ControlDestroyed(TControl* control);

  // The window's pixel density, and a designed length in pixels at it. The
  // layout is designed for 96 pixels per inch.
  int Dpi() const { return dpi_; }
  int Scaled(int designed) const;
  // Lays a control out at the window's density: its designed place, size and
  // font scaled; a label grown to its caption; a button's or check box's
  // caption and an edit's widest text whole.
  void Place(TControl& control);

  // Native events.
  // The window moved to a monitor of another density, or the density
  // changed: it takes the rectangle Windows suggests and lays out again.
  void NativeDpiChanged(int dpi, const native::Rect& suggested);
  // Before such a change Windows asks what client area the window will have
  // at the new density (WM_GETDPISCALEDSIZE): the design's, scaled. False:
  // no answer, and Windows scales the whole window, frame and all.
  bool NativeDpiScaledSize(int dpi, native::Size& client) const;
  // The monitors, their resolution or their work areas changed
  // (WM_DISPLAYCHANGE, WM_SETTINGCHANGE with SPI_SETWORKAREA): a shown window
  // comes back onto a screen.
  void NativeScreensChanged();
  void NativeCloseRequest();
  void NativeMinimizeRequest();
  void NativeActivated();  // the window became active, or its own window got the focus
  void NativeTabKey(bool backward);
  intptr_t NativeQueryEndSession();
  // The wall clock jumped: the user set it (WM_TIMECHANGE).
  void NativeClockChanged();
  // The computer woke from sleep (WM_POWERBROADCAST, resume): the clock
  // jumped too.
  void NativeResumed();

 private:
  std::vector<TWinControl*> TabList();
  void PutOnScreen();
  void PlaceControls(TWinControl& parent);
  void Widen(TControl& control, native::Rect& bounds, int needed);
  int dpi_ = native::kDefaultDpi;
  bool destroying_ = false;
  bool becomesMainForm_ = false;  // created while there was no main window
  bool showing_ = false;
  TWinControl* focused_ = nullptr;  // the control the focus is in, none while it is being left
  TWinControl* pending_ = nullptr;  // where a focus move in progress is heading
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  std::string Title;

  void Initialize() { terminated_ = false; }
  TForm* MainForm() const { return mainForm_; }
  const std::vector<TForm*>& Forms() const { return forms_; }  // oldest first
  // Makes a form; the first one made while there is no main form becomes it.
  template <class T>
  void CreateForm(T*& reference) {
    reference = new T(this);
    if (!mainForm_) mainForm_ = reference;
  }
  void ShowMainForm();  // as the program was started: shown, or minimised
  void Run();           // shows the main form, runs the message loop, releases the forms
  // Ends the message loop. Windows ends every modal box and dialog open, or
  // opened from now on, at once; the main form is not shown any more.
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ReleaseForms();

  // Windows reports the end of the session: when it does end, so does the loop.
  void NativeEndSession(bool ending);

  bool Minimized() const { return minimized_; }
  void Minimize();  // the application is minimised: minimise handlers, or the main form
  void Restore();
  void AddMinimizeHandler(TObject* who, std::function<void()> handler);
  void RemoveMinimizeHandler(TObject* who);

  // Runs call once the current message has been handled.
  void Defer(std::function<void()> call);

  // The message box: one text, an OK button, titled with the application's title.
  void MessageBox(const std::string& text);
  // The error box of an error that a handler did not handle.
  void ShowException(const std::exception& error);

  // Runs an event handler; an error that escapes it ends it and is shown.
  template <class F>
  void Guard(F&& handler) {
    try {
      handler();
    } catch (const std::exception& error) {
      ShowException(error);
    }
  }

  native::Handle BoxOwner() const;
  // A modal box or dialog owned by owner has closed. Windows hands the
  // activation back only when the box was still the active window; when the
  // window was shown or brought to the front meanwhile, it stays active with
  // the focus on the window itself. Either way its control gets the focus back.
  void ModalEnded(native::Handle owner);

 private:
  friend class TForm;
  TForm* mainForm_ = nullptr;
  std::vector<TForm*> forms_;
  bool terminated_ = false;
  bool minimized_ = false;
  std::vector<std::pair<TObject*, std::function<void()>>> minimizeHandlers_;
};

extern TApplication* Application;

// The text of the error box: a full stop is added when the last character
// sorts after ".".
std::string ErrorBoxText(const std::string& message);
