// The main window TForm1 and the state that outlives it.
#pragma once
#include <memory>
#include <string>

#include "alarm/alarm.h"
#include "lang/language_keys.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/keepawake.h"
#include "platform/mediaplayer.h"
#include "platform/menus.h"
#include "platform/timer.h"
#include "platform/tray.h"
#include "platform/waketimer.h"

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* owner);

  // Components, made when the window is loaded and released with it. Their
  // names are a contract: the language files caption them by these names,
  // and tests and accessibility tools find their windows by them (VclName).
  TGroupBox* gbDestolo;            // the upper group: the clock and the alarm time
  TLabel* lbOrario;                // "Time", above the clock display
  TEdit* edtOrario;                // the clock display, read-only: h:m:s without leading zeros
  TLabel* lbAllarme;               // "Alarm", above the two alarm fields
  TEdit* edtOra;                   // the alarm's hour field
  TEdit* edtMinuti;                // the alarm's minute field
  TGroupBox* gbOpzioni;            // the lower group: the options
  TButton* btnSuono;               // "Select sound": picks the alarm sound
  TButton* btnProg;                // "Select program": picks the program to launch
  TCheckBox* cbAllarme;            // arms the sound
  TCheckBox* cbProg;               // arms the launch
  TCheckBox* cbArresta;            // arms the shutdown
  TCheckBox* cbRiavvia;            // arms the restart
  TTimer* Timer1;                  // the clock's tick, once a second
  TMediaPlayer* MediaPlayer1;      // plays the alarm sound, again and again
  TOpenDialog* OpenDialog1;        // the file dialog of both pickers
  TCoolTrayIcon* CoolTrayIcon1;    // the icon in the notification area
  TPopupMenu* PopupMenu1;          // the tray icon's menu, top to bottom:
  TMenuItem* Visualizzafinestra1;  //   "Show window", the default item
  TMenuItem* Lingua1;              //   "Language", a submenu of the files in Lang
  TMenuItem* N2;                   //   a separator
  TMenuItem* Attivaallarme1;       //   arms the sound, as cbAllarme
  TMenuItem* Attivaprogramma1;     //   arms the launch, as cbProg
  TMenuItem* N3;                   //   a separator
  TMenuItem* AttivaArresta1;       //   arms the shutdown, as cbArresta
  TMenuItem* AttivaRiavvia1;       //   arms the restart, as cbRiavvia
  TMenuItem* N1;                   //   a separator
  TMenuItem* Esci1;                //   "Exit", the one way to end the program
  TWakeTimer* WakeTimer1;          // wakes the computer for the alarm
  TKeepAwake* KeepAwake1;          // keeps it awake while the alarm needs it
  TTimer* RingingHoldTimer;        // ends that hold after an hour of ringing
  // The alarm itself: the firing, the ring, the snooze and the holds on the
  // computer. The handlers below hand over to it.
  std::unique_ptr<Alarm> Alarm1;

  // Start-up, tray, hiding and exit (app/).
  void FormCreate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormQueryEndSession(TMessage& Message);
  void CoolTrayIcon1Click(TObject* Sender);
  void Visualizzafinestra1Click(TObject* Sender);
  void Esci1Click(TObject* Sender);

  // The alarm (alarm/).
  void Timer1Timer(TObject* Sender);
  void FormClockChange(TObject* Sender);
  void FormResume(TObject* Sender);
  void RingingHoldTimerTimer(TObject* Sender);
  bool IsWindowsNT();
  void MediaPlayer1Notify(TObject* Sender);
  // Both alarm fields share the edtOra handlers but edtOraChange.
  void edtOraKeyPress(TObject* Sender, char& Key);
  void edtOraKeyDown(TObject* Sender, uint16_t& Key);
  void edtOraChange(TObject* Sender);
  void edtOraEnter(TObject* Sender);
  void edtOraExit(TObject* Sender);
  void edtMinutiExit(TObject* Sender);
  void cbAllarmeClick(TObject* Sender);
  void cbProgClick(TObject* Sender);
  void cbArrestaClick(TObject* Sender);
  void cbRiavviaClick(TObject* Sender);
  void Attivaallarme1Click(TObject* Sender);
  void Attivaprogramma1Click(TObject* Sender);
  void AttivaArresta1Click(TObject* Sender);
  void AttivaRiavvia1Click(TObject* Sender);
  void btnSuonoClick(TObject* Sender);
  void btnProgClick(TObject* Sender);

  // Languages (lang/). Traduci ("translate") applies a language file.
  void Traduci(const std::string& languageFile, const std::string& programFolder);
  void ChangeLang(TObject* Sender);

 private:
  void LoadDesign();
  void BindEvents();
  // Asks for the stored language again at each file it lists.
  void BuildLanguageMenu(const std::string& programFolder, std::string (*storedLanguage)());
  void WarnIfUnusable(TCheckBox* box, const std::string& file, const std::string& notChosen,
                      const std::string& missing);
  void DisarmIfUnusable(TCheckBox* box, TMenuItem* mark, const std::string& file);
  void ToggleFromTray(TCheckBox* box, TMenuItem* mark);
  void DisarmShutdownAndRestart();
  void DisarmSoundAndProgram();

  bool SessionEnding = false;
};

// The state of the program that outlives its window, in one place: a test
// starts afresh with one assignment (Program = {}).
struct ProgramState {
  TForm1* Form1 = nullptr;
  std::string AlarmHour;
  std::string AlarmMinute;
  std::string SoftwareFile;
  std::string SoundFile;
  TDialogStrings DialogStrings;
  bool SoundPlaying = false;
  bool HideOnClose = false;
};
extern ProgramState Program;

// Each value under its own name, as the program's code reads it.
extern TForm1*& Form1;
extern std::string& AlarmHour;
extern std::string& AlarmMinute;
extern std::string& SoftwareFile;
extern std::string& SoundFile;
extern TDialogStrings& DialogStrings;
extern bool& SoundPlaying;
extern bool& HideOnClose;
