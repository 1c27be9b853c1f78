// The alarm's notice: a small window of the program's own where the user
// stops or snoozes a ringing alarm. Owned by no window, it stays usable while
// the main window hides in the tray or a modal box disables it; it stays
// above the other windows and has a taskbar button that Alt+Tab reaches and
// that flashes while Windows keeps the program in the background.
#pragma once
#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/native.h"

class TForm;

struct TNoticeTexts {
  std::string title;   // the window's caption
  std::string text;    // the message; may hold line ends
  std::string stop;    // the default button's caption
  std::string snooze;  // '&' marks its access key, as in a menu caption
};

class TNotice : public TComponent {
 public:
  TNotice(TComponent* owner, std::string name);
  ~TNotice() override;  // destroys its window, if made; no event

  // Shows the notice, or shows it again with new texts when it is up. Its
  // window is made on the first Show, never before. It lies wholly on the
  // work area of the monitor that nearWindow lies on, hidden or shown (else the
  // primary monitor), at that monitor's pixel density.
  void Show(const TNoticeTexts& texts, TForm* nearWindow);
  void Close();  // hides it; no event
  bool Showing() const { return showing_; }

  // Whichever answer the user gives, the notice closes first, then the event
  // runs (an error it raises shows in the error box). It may show the notice
  // again.
  TNotifyEvent OnStop;    // Stop pressed; Enter; Esc; the close button; Alt+F4
  TNotifyEvent OnSnooze;  // Snooze pressed, Enter on it; its access key, with Alt or alone

  // The layout at a density for texts of these measures: designed at 96
  // pixels per inch, the buttons side by side below the message, at the right.
  static native::NoticePlaces PlacesFor(const native::NoticeMeasures& measures, int dpi);
  // The letter a caption's '&' marks; 0 when it has none ("&&" is an '&').
  static char AccessKey(const std::string& caption);

  // Native events.
  void NativeClicked(bool snooze);  // a button: a click, or Space on it (its own handling)
  // A key went down in the notice, snoozeFocused when Snooze has the focus.
  // Enter presses the focused button, Stop when neither has the focus; Esc
  // stops. False: not a key of the notice's.
  bool NativeKeyDown(uint16_t key, bool snoozeFocused);
  // A character typed, with Alt or alone: a button's access key presses it
  // (letters in either case). False: no button's.
  bool NativeCharacter(char c);
  void NativeCloseRequest();  // the close button, Alt+F4: Stop
  // A move to a monitor of another density, or a new scale: Windows
  // suggests a place; the notice lays itself out at the density there.
  void NativeDpiChanged(int dpi, const native::Rect& suggested);
  // The monitors, their resolution or work areas changed (WM_DISPLAYCHANGE,
  // WM_SETTINGCHANGE with SPI_SETWORKAREA): a shown notice comes back wholly
  // onto the monitor nearest to it.
  void NativeScreensChanged();

 private:
  void LayOut(const native::Screen& screen, bool centre);
  void Answer(bool snooze);

  native::Handle window_ = nullptr;
  TNoticeTexts texts_;
  bool showing_ = false;
  bool layingOut_ = false;  // the move may bring a density: this layout has it already
};
