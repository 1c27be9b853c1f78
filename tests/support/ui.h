// The user and the screen for tests that run on both backends: the simulated
// one, and the Windows one in-process under Wine. Each call does what a user
// or Windows would, through the backend, never by calling the program.
#pragma once
#include <functional>
#include <string>

#include "platform/native.h"

class TControl;
class TEdit;
class TForm;
class TMenuItem;

namespace testui {

// The backend started for a test (native::Startup), which ends it with
// native::Shutdown; the sim's world is a new one.
void FreshMachine();

// Answers every message box from now on: whileOpen runs with the box open
// (it may act, nested in the box's loop), then the box's OK button closes it.
void OnBox(std::function<void(const std::string& text)> whileOpen = nullptr);
int BoxesShown();  // since the last OnBox

native::Handle FocusedWindow();  // the window with the keyboard focus, or null
native::Handle ActiveWindow();   // the program's active window, or null

void Click(TControl& control);  // a mouse click on a button or check box
void CloseWindow(TForm& form);  // the window's close button
void ClickTrayIcon();           // the left button on the program's tray icon
// The right button on the tray icon opens its menu; the user chooses item.
void ChooseFromTray(TMenuItem& item);

// The taskbar starts anew and announces it ("TaskbarCreated") while the
// program's next call to the notification area waits on the shell; then,
// once that call is over: did the message reach the tray icon's window
// inside it?
void TaskbarCreatedDuringNextShellCall();
bool TaskbarCreatedCameDuringShellCall();

// ---- the screen: pixel densities and colours
// The window moves to a monitor of this density: Windows sends it
// WM_DPICHANGED, suggesting its place with a size scaled for the density.
void MoveToDensity(TForm& form, int dpi);
// A control's place in its parent's client area; a form's client area.
native::Rect BoundsOf(TControl& control);
int TextWidthIn(TControl& control, const std::string& text);  // in the control's own font
// Where an edit's text ends, and where the room for it ends (its margin
// taken off), in its client area.
struct TextSpan {
  int end, room;
};
TextSpan TextSpanOf(TEdit& edit);
// The colour scheme: a system colour's RGB value (0x00BBGGRR), until
// RestoreScheme.
void SetSchemeColor(native::SysColor color, uint32_t rgb);
void RestoreScheme();
// The colours a control's caption is drawn in, and behind it.
struct Drawn {
  uint32_t text, back;
};
Drawn DrawnColors(TControl& control);

}  // namespace testui
