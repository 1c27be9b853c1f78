// Language files: the language submenu and applying a file to the window.
#include "app/options.h"
#include "app/unit1.h"
#include "platform/sysutils.h"

void TForm1::BuildLanguageMenu(const std::string& programFolder) {
  for (const std::string& found : native::FindFiles(programFolder + "Lang\\*.ini")) {
    const std::string baseName = found.substr(0, found.size() - 4);
    // Any file name is listed, also one that is no identifier ("My Lang").
    auto* item = new TMenuItem(Lingua1, baseName, baseName);
    const std::string stored =
        Ini->ReadString(options::kSection, options::kLanguage, options::kDefaultLanguage);
    item->Checked = stored + ".ini" == found;  // byte for byte, letter case included
    item->OnClick = [this](TObject* sender) { ChangeLang(sender); };
    Lingua1->Add(item);
  }
}

void TForm1::Traduci(const std::string& languageFile, const std::string& programFolder) {
  Ini = std::make_unique<TIniFile>(programFolder + "Lang\\" + languageFile);
  auto text = [&](const char* section, const char* key) {
    return Ini->ReadString(section, key, "Not Found");
  };
  gbDestolo->SetCaption(" " + text("Form1", "GroupBoxAlarmClockCaption") + " ");
  lbOrario->SetCaption(text("Form1", "LabelTime"));
  lbAllarme->SetCaption(text("Form1", "LabelAlarm"));
  gbOpzioni->SetCaption(" " + text("Form1", "GroupBoxOptionCaption") + " ");
  btnSuono->SetCaption(text("Form1", "ButtonSound"));
  btnProg->SetCaption(text("Form1", "ButtonSoftware"));
  cbAllarme->SetCaption(text("Form1", "CheckBoxAlarm"));
  cbProg->SetCaption(text("Form1", "CheckBoxSoftware"));
  cbArresta->SetCaption(text("Form1", "CheckBoxShutdown"));
  cbRiavvia->SetCaption(text("Form1", "CheckBoxRestart"));
  Visualizzafinestra1->Caption = text("Trayicon", "ShowWindow");
  Lingua1->Caption = text("Trayicon", "Language");
  Attivaallarme1->Caption = text("Trayicon", "ActiveAlarm");
  Attivaprogramma1->Caption = text("Trayicon", "ActiveSoftware");
  AttivaArresta1->Caption = text("Trayicon", "ActiveShutDown");
  AttivaRiavvia1->Caption = text("Trayicon", "ActiveRestart");
  Esci1->Caption = text("Trayicon", "Exit");
  DialogStrings.string01 = text("Dialog", "string01");
  DialogStrings.string02 = text("Dialog", "string02");
  DialogStrings.string03 = text("Dialog", "string03");
  DialogStrings.string04 = text("Dialog", "string04");
  DialogStrings.string05 = text("Dialog", "string05");
  Ini.reset();
}
