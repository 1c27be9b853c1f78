// Language files: the language submenu and applying a file to the window.
#include <cctype>

#include "app/unit1.h"
#include "lang/language_keys.h"
#include "platform/inifiles.h"
#include "platform/sysutils.h"

namespace {
// The wildcard also matches a name by its short (8.3) one: an editor's backup
// "English.ini~" is "ENGLIS~1.INI" there, and would be listed as "English.".
bool LongNameEndsInIni(const Utf8& name) {
  const std::string& bytes = name.Bytes();
  if (bytes.size() < 4) return false;
  std::string end = bytes.substr(bytes.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".ini";
}
}  // namespace

void TForm1::BuildLanguageMenu(const std::string& programFolder, std::string (*storedLanguage)()) {
  for (const Utf8& name : native::FindFiles(native::AnsiToUnicode(programFolder + "Lang\\*.ini"))) {
    if (!LongNameEndsInIni(name)) continue;
    // A file whose name the code page cannot spell is left out: its name
    // would read and be stored as "???".
    std::string found;
    if (!native::UnicodeToAnsi(name, found)) continue;
    const std::string baseName = found.substr(0, found.size() - 4);
    // Any file name is listed, also one that is no identifier ("My Lang").
    auto* item = new TMenuItem(Lingua1, baseName, baseName);
    item->Checked = storedLanguage() + ".ini" == found;  // byte for byte, letter case included
    item->OnClick = [this](TObject* sender) { ChangeLang(sender); };
    Lingua1->Add(item);
  }
}

void TForm1::Traduci(const std::string& languageFile, const std::string& programFolder) {
  const TIniFile file(programFolder + "Lang\\" + languageFile);
  for (const LanguageKey& entry : kLanguageKeys) {
    if (entry.spokenFallback) {  // the "Alarm" caption is applied by then
      std::string word = file.ReadString(entry.section, entry.key, "");
      if (word.empty()) word = entry.spokenFallback;
      const std::string& alarm = lbAllarme->Caption();
      if (auto* field = dynamic_cast<TWinControl*>(FindComponent(entry.component))) {
        field->SetAccessibleName(alarm.empty() ? word : alarm + " " + word);
      }
      continue;
    }
    const std::string text =
        file.ReadString(entry.section, entry.key, entry.fallback ? entry.fallback : "Not Found");
    if (entry.message) {
      DialogStrings.*entry.message = text;
      continue;
    }
    TComponent* receiver = FindComponent(entry.component);
    if (auto* group = dynamic_cast<TGroupBox*>(receiver)) {
      group->SetCaption(" " + text + " ");  // keeps the caption clear of the group's frame line
    } else if (auto* control = dynamic_cast<TControl*>(receiver)) {
      control->SetCaption(text);
    } else if (auto* item = dynamic_cast<TMenuItem*>(receiver)) {
      item->Caption = text;
    }
  }
  // A screen reader names an edit after the label before it, which is
  // "Alarm" for all three fields: each gets a name of its own, the two alarm
  // fields above, the clock here.
  edtOrario->SetAccessibleName(lbOrario->Caption());
}
