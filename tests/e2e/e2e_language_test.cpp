// The languages of the real program: it starts in English, and choosing a
// language in the tray menu stores it and replaces the window by a new one
// in that language.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lang/language_keys.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/e2e_tray_menu.h"

namespace e2e {
namespace {

// Every caption of the window that a language file sets, against the file's text.
void ExpectCaptionsIn(HWND form, const std::string& language) {
  SCOPED_TRACE(language);
  for (const LanguageKey& entry : kLanguageKeys) {
    if (std::string_view(entry.section) != "Form1") continue;  // not the tray menu or a message
    std::string expected = ShippedText(language, entry.section, entry.key);
    if (std::string_view(entry.component).starts_with("gb")) expected = " " + expected + " ";
    EXPECT_EQ(TextOf(FindControl(form, entry.component)), expected) << entry.component;
  }
}

TEST(Language, ChoosingItalianoStoresItAndRebuildsTheWindowInItalian) {
  TempFolder own;
  const std::string program = own.Path("prog.exe");
  WriteWholeFile(program, "MZ");
  Files files = ShippedLanguageFiles();  // and an options file with no language
  files.emplace_back("opzioni.ini", OptionsFile("C:\\nowhere\\alarm.wav", program));
  AppUnderTest app(ProgramOptions(files));
  HWND old = app.MainWindow();
  ASSERT_TRUE(
      WaitFor([&] { return IsWindowVisible(old) || !MessageBoxes(app.Pid()).empty(); }, 10000));
  ASSERT_TRUE(MessageBoxes(app.Pid()).empty()) << MessageBoxText(MessageBoxes(app.Pid())[0]);
  ExpectCaptionsIn(old, "English");
  TrayIcon icon;
  ASSERT_TRUE(WaitForTrayIcon("Destolo 2.1", &icon, 5000));

  // Something armed, which the new window starts without.
  HWND armed = FindControl(old, "cbProg");
  Click(armed);
  ASSERT_TRUE(WaitFor([&] { return IsChecked(armed); }, 5000));

  const int index = LanguageItemIndex(app, "Italiano");
  ASSERT_GE(index, 0) << "no Italiano.ini";
  ASSERT_TRUE(ChooseLanguageItem(app, index));

  HWND form = WaitForNewWindow(app, old);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == form; }, 5000)) << "not in front";
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());

  char stored[64];
  GetPrivateProfileStringA("Destolo", "Language", "", stored, sizeof stored,
                           app.Path("opzioni.ini").c_str());
  EXPECT_STREQ(stored, "Italiano");
  EXPECT_NE(app.ReadFile("opzioni.ini").find("Language=Italiano\r\n"), std::string::npos);
  ExpectCaptionsIn(form, "Italiano");
  EXPECT_EQ(TextOf(FindControl(form, "cbAllarme")), "Attiva allarme");
  EXPECT_FALSE(IsChecked(FindControl(form, "cbProg")));

  // The old icon went with its window: the new one is alone in the tray.
  TrayIcon now;
  ASSERT_TRUE(WaitForTrayIcon("Destolo 2.1", &now, 5000));
  EXPECT_TRUE(EqualRect(&now.rect, &icon.rect)) << "a second icon";
}

// The language files ship in UTF-16 with a byte order mark, made by the
// build from their Windows-1252 sources; the profile functions read them as
// Unicode and hand the program the code page's text. Every caption, the
// accented ones too (Français: "Arrêter le PC", "Redémarrer"; Deutsch: "Ton
// wählen"), reads back from the controls as the source has it.
TEST(Language, TheShippedUtf16FilesShowEveryAccentedCaption) {
  auto source = [](const std::string& language, const char* key) {
    const std::string path = DosPath(DESTOLO_LANG_SOURCE_DIR) + "\\" + language + ".ini";
    char value[256];
    DWORD n = GetPrivateProfileStringA("Form1", key, "", value, sizeof value, path.c_str());
    return std::string(value, n);
  };
  auto expectCaptions = [&](HWND form, const std::string& language) {
    SCOPED_TRACE(language);
    EXPECT_EQ(ShippedLanguageFile(language).front().second.rfind("\xFF\xFE", 0), 0u)
        << "UTF-16 after its byte order mark";
    for (const LanguageKey& entry : kLanguageKeys) {
      if (std::string_view(entry.section) != "Form1") continue;
      std::string expected = source(language, entry.key);
      ASSERT_FALSE(expected.empty()) << entry.key;
      if (std::string_view(entry.component).starts_with("gb")) expected = " " + expected + " ";
      EXPECT_EQ(TextOf(FindControl(form, entry.component)), expected) << entry.component;
    }
  };
  ASSERT_EQ(source("Francais", "CheckBoxRestart"), "Red\xE9marrer");
  ASSERT_EQ(source("Deutsch", "ButtonSound"), "Ton w\xE4hlen");

  TempFolder own;
  const std::string program = own.Path("prog.exe");
  WriteWholeFile(program, "MZ");
  Files files = ShippedLanguageFiles();
  files.emplace_back("opzioni.ini",
                     OptionsFile("C:\\nowhere\\alarm.wav", program) + "Language=Francais\r\n");
  AppUnderTest app(ProgramOptions(files));
  HWND old = app.MainWindow();
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(old); }, 10000));
  expectCaptions(old, "Francais");

  const int index = LanguageItemIndex(app, "Deutsch");
  ASSERT_GE(index, 0) << "no Deutsch.ini";
  ASSERT_TRUE(ChooseLanguageItem(app, index));
  HWND form = WaitForNewWindow(app, old);
  ASSERT_NE(form, nullptr);
  expectCaptions(form, "Deutsch");
}

}  // namespace
}  // namespace e2e
