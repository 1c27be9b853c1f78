// Languages: the language submenu from the files in "Lang", applying a file,
// switching language with everything it resets, and the shipped files.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lang/language_keys.h"
#include "platform/inifiles.h"
#include "platform/native.h"
#include "tests/support/language_file.h"
#include "tests/unit/program_fixture.h"

namespace {

using Strings = std::vector<std::string>;

std::string StoredLanguage() {
  return TIniFile("C:\\Destolo\\opzioni.ini").ReadString("Destolo", "Language", "(none)");
}

// The item names of the language submenu, in order, and the ones marked.
Strings LanguageItems() {
  Strings names;
  for (TMenuItem* item : Form1->Lingua1->Items()) names.push_back(item->Name());
  return names;
}
Strings MarkedLanguages() {
  Strings names;
  for (TMenuItem* item : Form1->Lingua1->Items()) {
    if (item->Checked) names.push_back(item->Name());
  }
  return names;
}

// The user picks the language item of that name from the tray menu.
void ChooseLanguage(const std::string& name) {
  sim::OnMenu([name](TMenuItem&) -> TMenuItem* {
    for (TMenuItem* item : Form1->Lingua1->Items()) {
      if (item->Name() == name) return item;
    }
    return nullptr;
  });
  ASSERT_TRUE(sim::RightClickTray());
}

// ---- the submenu and the file applied at start

struct MenuCase {
  const char* name;
  const char* stored;  // the options key "Language"; null: no such key
  const char* marked;  // the item with the check mark; null: none
  const char* prefix;  // of the texts applied; null: every text "Not Found"
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class LanguageMenuTest : public ProgramTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(LanguageMenuTest, ListsEveryFileMarksTheStoredOneAndRunsStartUpToItsEnd) {
  const MenuCase& c = GetParam();
  InstallLanguage("Deutsch.ini", "DE-");
  InstallLanguage("English.INI", "EN-");
  InstallLanguage(".ini", "DOT-");
  InstallLanguage("My Lang.ini", "MY-");
  InstallLanguage("1st.ini", "ONE-");
  sim::MakeDir(Utf8(std::string(kFolder) + "Lang\\Old.ini"));
  sim::WriteFile(Utf8(std::string(kFolder) + "Lang\\notes.txt"), "");
  // An editor's backup, which "*.ini" finds by its short name ENGLIS~1.INI
  // ("FindFirstFileW" matches short names too): no language.
  InstallLanguage("English.ini~", "BAK-");
  std::string options = "[Destolo]\r\n";
  if (c.stored) options += std::string("Language=") + c.stored + "\r\n";
  sim::WriteFile(Utf8(kOptions),
                 options + "Sound file=" + kSound + "\r\nSoftware file=" + kProgram + "\r\n");

  Start();

  EXPECT_EQ(LanguageItems(), (Strings{"", "1st", "Deutsch", "English", "My Lang", "Old"}));
  for (TMenuItem* item : Form1->Lingua1->Items()) EXPECT_EQ(item->Caption, item->Name());
  EXPECT_EQ(MarkedLanguages(), c.marked ? Strings{c.marked} : Strings{});

  auto text = [&](const std::string& key) {
    return c.prefix ? c.prefix + key : std::string("Not Found");
  };
  EXPECT_EQ(Form1->gbDestolo->Caption(), " " + text("GroupBoxAlarmClockCaption") + " ");
  EXPECT_EQ(Form1->lbOrario->Caption(), text("LabelTime"));
  EXPECT_EQ(Form1->cbRiavvia->Caption(), text("CheckBoxRestart"));
  EXPECT_EQ(Form1->Lingua1->Caption, text("Language"));
  EXPECT_EQ(Form1->Esci1->Caption, text("Exit"));
  EXPECT_EQ(DialogStrings.string05, text("string05"));
  EXPECT_EQ(Form1->Caption(), "Destolo 2.1");

  // Whatever the names, the start-up sequence ran to its end.
  EXPECT_TRUE(sim::Boxes().empty());
  EXPECT_EQ(AlarmHour, "0");
  EXPECT_EQ(AlarmMinute, "0");
  EXPECT_EQ(SoundFile, kSound);
  EXPECT_EQ(SoftwareFile, kProgram);
  EXPECT_TRUE(HideOnClose);
}

const MenuCase kMenuCases[] = {
    // English.INI is never marked, as "English.ini" differs in case, yet it is found.
    {"NothingStored", nullptr, nullptr, "EN-"},
    {"EnglishStored", "English", nullptr, "EN-"},
    {"Deutsch", "Deutsch", "Deutsch", "DE-"},
    {"CaseDiffersFromTheFile", "deutsch", nullptr, "DE-"},
    {"FileNamedDotIni", "", "", "DOT-"},
    {"NameWithABlank", "My Lang", "My Lang", "MY-"},
    {"NameWithADigitFirst", "1st", "1st", "ONE-"},
    {"FolderNamedOldIni", "Old", "Old", nullptr},
    {"NoSuchFile", "Klingon", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Languages, LanguageMenuTest, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ANSI listing ("FindFirstFileA") spells a letter its code page lacks as
// '?': on a Western Windows "Русский.ini" came as "???????.ini", shown so in
// the menu, stored so when chosen, and read back as no file. The wide
// listing ("FindFirstFileW") has each name as it is; one the code page cannot
// spell is left out, one it can, beyond ASCII, stays.
TEST_F(ProgramTest, LanguageFileNamedOutsideTheCodePageIsLeftOut) {
  InstallLanguage("English.ini", "EN-");
  InstallLanguage("Русский.ini", "RU-");
  InstallLanguage("Français.ini", "FR-");
  StoreUsablePaths();
  Start();

  EXPECT_EQ(LanguageItems(), (Strings{"English",
                                      "Fran\xE7"
                                      "ais"}));
  const std::pair<const char*, const char*> choices[] = {{"Fran\xE7"
                                                          "ais",
                                                          "FR-LabelTime"},
                                                         {"English", "EN-LabelTime"}};
  for (auto [language, caption] : choices) {
    ChooseLanguage(language);
    sim::RunPending();
    EXPECT_EQ(StoredLanguage(), language);
    EXPECT_EQ(Form1->lbOrario->Caption(), caption);
    EXPECT_EQ(sim::ReadFile(Utf8(kOptions)).find('?'), std::string::npos);
  }
  EXPECT_TRUE(sim::Boxes().empty());
}

TEST_F(ProgramTest, MissingKeysShowNotFoundAndValuesLoseTheirBlanks) {
  sim::WriteFile(Utf8(std::string(kFolder) + "Lang\\English.ini"),
                 "[Form1]\r\nLabelTime=  Time  \r\nGroupBoxOptionCaption=  Options \r\n"
                 "[Trayicon]\r\nExit=Exit\r\n[Dialog]\r\nstring03=No sound\r\n");
  Start();
  EXPECT_EQ(Form1->lbOrario->Caption(), "Time");
  EXPECT_EQ(Form1->gbOpzioni->Caption(), " Options ");
  EXPECT_EQ(Form1->Esci1->Caption, "Exit");
  EXPECT_EQ(Form1->gbDestolo->Caption(), " Not Found ");
  EXPECT_EQ(Form1->lbAllarme->Caption(), "Not Found");
  EXPECT_EQ(Form1->btnSuono->Caption(), "Not Found");
  EXPECT_EQ(Form1->Visualizzafinestra1->Caption, "Not Found");
  EXPECT_EQ(BoxTexts(), (Strings{"Not Found", "No sound"}));
  EXPECT_EQ(DialogStrings.string05, "Not Found");
}

// Each key's text reaches the control, menu item or message the table names,
// and no other key's text overwrites it there.
TEST_F(ProgramTest, EachKeyReachesWhatTheTableNames) {
  InstallLanguage("English.ini", "EN-");
  StoreUsablePaths();
  Start();
  for (const LanguageKey& entry : kLanguageKeys) {
    SCOPED_TRACE(entry.key);
    const std::string text = std::string("EN-") + entry.key;
    if (entry.message) {
      EXPECT_EQ(DialogStrings.*entry.message, text);
      continue;
    }
    TComponent* receiver = Form1->FindComponent(entry.component);
    ASSERT_NE(receiver, nullptr) << entry.component;
    if (entry.spokenFallback) {  // a word of the name a screen reader says
      EXPECT_EQ(sim::AccessibleName(*dynamic_cast<TControl*>(receiver)), "EN-LabelAlarm " + text);
    } else if (auto* item = dynamic_cast<TMenuItem*>(receiver)) {
      EXPECT_EQ(item->Caption, text);
    } else if (auto* control = dynamic_cast<TControl*>(receiver)) {
      const bool group = dynamic_cast<TGroupBox*>(control) != nullptr;
      EXPECT_EQ(control->Caption(), group ? " " + text + " " : text);
    } else {
      ADD_FAILURE() << entry.component << " takes no caption";
    }
  }
}

TEST_F(ProgramTest, WithoutLanguageFilesTheSubmenuIsEmptyAndChoosingItDoesNothing) {
  for (bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "empty Lang folder" : "no Lang folder");
    if (folder) sim::WriteFile(Utf8(std::string(kFolder) + "Lang\\readme.txt"), "");
    StoreUsablePaths();
    Start();
    const native::Handle window = Form1->Handle();
    EXPECT_TRUE(Form1->Lingua1->Items().empty());
    EXPECT_EQ(Form1->lbOrario->Caption(), "Not Found");
    sim::OnMenu([](TMenuItem&) { return Form1->Lingua1; });
    sim::RightClickTray();
    sim::RunPending();
    EXPECT_EQ(Form1->Handle(), window);
    EXPECT_EQ(StoredLanguage(), "(none)");
    Application->ReleaseForms();
  }
}

// ---- switching

class LanguageSwitchTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLanguage("English.ini", "EN-");
    InstallLanguage("Italiano.ini", "IT-");
  }
};

TEST_F(LanguageSwitchTest, NewWindowInTheNewLanguageWithEverythingReset) {
  sim::WriteFile(Utf8(kOptions), "[Destolo]\r\nSoftware file=" + kProgram + "\r\n");
  Start();  // warns about the sound
  sim::Type("7\t30\t");
  ASSERT_EQ(AlarmHour + ":" + AlarmMinute, "7:30");
  sim::OnFileDialog([](native::OpenFileArgs& args) {
    args.fileName = Utf8(kSound);
    return true;
  });
  sim::Click(*Form1->btnSuono);
  sim::Click(*Form1->cbAllarme);
  sim::Click(*Form1->cbProg);
  sim::SetTime(7, 29, 59);
  sim::Advance(1010);
  ASSERT_TRUE(SoundPlaying);
  ASSERT_EQ(sim::Launches().size(), 1u);
  Form1->NativeCloseRequest();                      // in the tray
  sim::EndSession(/*anotherProgramRefuses=*/true);  // a session end that was then cancelled
  // Another program edits the options: no sound key, an empty program.
  sim::WriteFile(Utf8(kOptions), "[Destolo]\r\nSoftware file=\r\n");
  const native::Handle oldWindow = Form1->Handle();
  const size_t boxesBefore = sim::Boxes().size();
  struct Seen {
    std::string text;
    bool windowVisible;
  };
  std::vector<Seen> seen;
  sim::OnBox([&](const sim::Box& box) {
    seen.push_back({box.text, sim::IsVisible(*sim::Find("Form1")->Form())});
  });

  ChooseLanguage("Italiano");
  EXPECT_EQ(StoredLanguage(), "Italiano");
  EXPECT_EQ(Form1->Handle(), oldWindow) << "replaced only once the click has been handled";
  sim::RunPending();

  ASSERT_NE(Form1, nullptr);
  EXPECT_NE(Form1->Handle(), oldWindow);
  EXPECT_EQ(Application->MainForm(), Form1);
  EXPECT_EQ(sim::Find("Form1"), Form1) << "the old window is gone";
  EXPECT_EQ(Form1->lbOrario->Caption(), "IT-LabelTime");
  EXPECT_EQ(Form1->Esci1->Caption, "IT-Exit");
  EXPECT_EQ(MarkedLanguages(), Strings{"Italiano"});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "IT-string01");
  EXPECT_FALSE(seen[0].windowVisible) << "warnings come before the window shows";
  EXPECT_EQ(sim::Boxes().size(), boxesBefore + 1);

  EXPECT_EQ(Form1->edtOra->Text(), "0");
  EXPECT_EQ(Form1->edtMinuti->Text(), "0");
  EXPECT_EQ(AlarmHour, "0");
  EXPECT_EQ(AlarmMinute, "0");
  for (TCheckBox* box : {Form1->cbAllarme, Form1->cbProg, Form1->cbArresta, Form1->cbRiavvia}) {
    EXPECT_FALSE(box->Checked()) << box->Name();
  }
  for (TMenuItem* mark : {Form1->Attivaallarme1, Form1->Attivaprogramma1, Form1->AttivaArresta1,
                          Form1->AttivaRiavvia1}) {
    EXPECT_FALSE(mark->Checked) << mark->Name();
  }
  EXPECT_TRUE(sim::Devices().empty()) << "the old player closed its device: silence";
  EXPECT_TRUE(SoundPlaying) << "kept until the alarm box next reacts";
  EXPECT_EQ(SoundFile, kSound) << "missing key: the value held before is the default";
  EXPECT_EQ(SoftwareFile, "") << "empty key: read again";
  EXPECT_TRUE(HideOnClose);

  EXPECT_TRUE(sim::IsVisible(*Form1)) << "shown though the old window was in the tray";
  EXPECT_GE(sim::NodeOf(*Form1)->broughtToFront, 1);
  EXPECT_EQ(sim::Focused(), Form1->edtOra);
  EXPECT_TRUE(sim::TrayIconPresent());
  EXPECT_EQ(sim::TrayHint(), "Destolo 2.1");

  sim::AdvanceTo(7, 30, 0);  // the old time fires nothing
  sim::Advance(10);          // its tick comes just after the second begins
  EXPECT_EQ(sim::Launches().size(), 1u);
  EXPECT_TRUE(sim::Devices().empty());

  sim::Click(*Form1->cbAllarme);  // the stop sequence runs on the new player
  EXPECT_FALSE(SoundPlaying);
  EXPECT_TRUE(Form1->cbAllarme->Checked());

  Form1->NativeCloseRequest();  // the new window has no session end pending: it hides
  EXPECT_FALSE(sim::QuitRequested());
  EXPECT_FALSE(sim::IsVisible(*Form1));
  EXPECT_TRUE(sim::ClickTray()) << "the new icon shows the new window";
  EXPECT_TRUE(sim::IsVisible(*Form1));
}

// Under Wine no count of a process's GDI and USER objects is available, so
// the simulated system's own records show that nothing is left behind.
// The options file is read at start-up in two groups with the language file
// read between them, and each picker or switch writes one key; a value changed
// by another program between any two of these is seen by the next.
TEST_F(LanguageSwitchTest, OptionsAreReadAndWrittenInTheirOrder) {
  const std::string options = std::string("C:\\Destolo\\opzioni.ini [Destolo] ");
  auto startUp = [&](const std::string& language) {
    // The stored language: once for each of the two files listed, once to
    // choose the file to apply.
    Strings calls(3, "read " + options + "Language");
    for (const LanguageKey& entry : kLanguageKeys) {
      calls.push_back("read C:\\Destolo\\Lang\\" + language + ".ini [" + entry.section + "] " +
                      entry.key);
    }
    for (const char* key : {"Sound file", "Software file", "Wake", "Snooze", "Remember"}) {
      calls.push_back("read " + options + key);
    }
    return calls;
  };
  Start();
  sim::Click(*Form1->btnSuono);  // Cancel
  ChooseLanguage("Italiano");
  sim::RunPending();

  Strings expected = startUp("English");
  // The click left the hour field, which stores the time: saved only with "Remember=1".
  expected.push_back("read " + options + "Remember");
  expected.push_back("write " + options + "Sound file=");
  expected.push_back("write " + options + "Language=Italiano");
  const Strings again = startUp("Italiano");
  expected.insert(expected.end(), again.begin(), again.end());
  EXPECT_EQ(sim::ProfileCalls(), expected);
}

TEST_F(LanguageSwitchTest, HidingShowingAndSwitchingLeaveNothingBehind) {
  StoreUsablePaths();
  Start();
  sim::Click(*Form1->cbAllarme);  // a device open while the alarm is armed
  const sim::Holdings before = sim::Held();
  ASSERT_GT(before.windows, 0u);
  for (int i = 0; i < 200; ++i) {
    if (i % 2) {
      Form1->NativeCloseRequest();
    } else {
      Form1->NativeMinimizeRequest();
    }
    sim::ClickTray();
  }
  EXPECT_EQ(sim::Held(), before);
  for (int i = 0; i < 20; ++i) {
    ChooseLanguage(i % 2 ? "English" : "Italiano");
    sim::RunPending();
    ASSERT_EQ(Form1->lbOrario->Caption(), i % 2 ? "EN-LabelTime" : "IT-LabelTime");
    sim::Click(*Form1->cbAllarme);
  }
  EXPECT_EQ(sim::Held(), before);
}

TEST_F(LanguageSwitchTest, ChoosingAnyItemStoresItsNameAndReplacesTheWindow) {
  InstallLanguage(".ini", "DOT-");
  InstallLanguage("My Lang.ini", "MY-");
  sim::MakeDir(Utf8(std::string(kFolder) + "Lang\\Old.ini"));
  StoreUsablePaths();
  Start();
  struct Choice {
    const char* name;
    const char* caption;  // of lbOrario afterwards
  };
  const Choice choices[] = {
      {"English", "EN-LabelTime"},  // already marked: the whole switch all the same
      {"", "DOT-LabelTime"},
      {"My Lang", "MY-LabelTime"},
      {"Old", "Not Found"},
  };
  for (const Choice& choice : choices) {
    SCOPED_TRACE(choice.name);
    const native::Handle oldWindow = Form1->Handle();
    Form1->cbProg->SetChecked(true);
    ChooseLanguage(choice.name);
    sim::RunPending();
    EXPECT_EQ(StoredLanguage(), choice.name);
    EXPECT_NE(Form1->Handle(), oldWindow);
    EXPECT_FALSE(Form1->cbProg->Checked());
    EXPECT_EQ(MarkedLanguages(), Strings{choice.name});
    EXPECT_EQ(Form1->lbOrario->Caption(), choice.caption);
  }
  EXPECT_TRUE(sim::Boxes().empty());
}

TEST_F(LanguageSwitchTest, ChoiceInsideAMessageBoxWaitsUntilTheBoxAndItsHandlerAreDone) {
  StoreUsablePaths();
  Start();
  const native::Handle oldWindow = Form1->Handle();
  bool replacedInsideBox = true;
  sim::OnBox([&](const sim::Box&) {
    ChooseLanguage("Italiano");
    sim::Advance(1000);  // the loop of the box runs on
    replacedInsideBox = Form1->Handle() != oldWindow;
  });
  Form1->edtOra->SetText("");
  sim::PressKey(9);  // leaving the empty hour warns, then its handler goes on
  EXPECT_FALSE(replacedInsideBox);
  EXPECT_EQ(Form1->edtOra->Text(), "0") << "the old window's handler finished";
  sim::RunPending();
  EXPECT_NE(Form1->Handle(), oldWindow);
  EXPECT_EQ(Form1->lbOrario->Caption(), "IT-LabelTime");
  EXPECT_TRUE(sim::IsVisible(*Form1));
}

TEST_F(LanguageSwitchTest, RefusedWriteKeepsTheOldWindow) {
  StoreUsablePaths();
  Start();
  const std::string stored = sim::ReadFile(Utf8(kOptions));
  const native::Handle oldWindow = Form1->Handle();
  sim::Click(*Form1->cbAllarme);
  sim::SetReadOnly(Utf8(kOptions), true);

  ChooseLanguage("Italiano");
  sim::RunPending();

  EXPECT_EQ(BoxTexts(), Strings{"Unable to write to C:\\Destolo\\opzioni.ini."});
  EXPECT_TRUE(sim::Boxes()[0].error);
  EXPECT_EQ(Form1->Handle(), oldWindow);
  EXPECT_EQ(Form1->lbOrario->Caption(), "EN-LabelTime");
  EXPECT_EQ(MarkedLanguages(), Strings{"English"});
  EXPECT_TRUE(Form1->cbAllarme->Checked());
  EXPECT_EQ(sim::ReadFile(Utf8(kOptions)), stored);
}

// ---- the language files shipped with the program

// A letter of Windows-1252 written as UTF-8: a lead byte and a continuation.
bool HasUtf8Letter(const std::string& bytes) {
  for (size_t at = 0; at + 1 < bytes.size(); ++at) {
    unsigned char lead = bytes[at], next = bytes[at + 1];
    if (lead >= 0xC2 && lead <= 0xDF && next >= 0x80 && next <= 0xBF) return true;
  }
  return false;
}

TEST(ShippedLanguages, EachFileHasExactlyTheThirtyFourKeysInWindows1252) {
  namespace fs = std::filesystem;
  ASSERT_EQ(std::size(kLanguageKeys), 34u);
  std::map<std::string, Strings> expected;
  for (const LanguageKey& entry : kLanguageKeys) expected[entry.section].push_back(entry.key);
  for (auto& [name, keys] : expected) std::sort(keys.begin(), keys.end());
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(DESTOLO_LANG_DIR)) {
    const std::string file = entry.path().filename().string();
    SCOPED_TRACE(file);
    files.insert(file);
    ASSERT_EQ(entry.path().extension(), ".ini");
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_FALSE(HasUtf8Letter(bytes.str()));
    EXPECT_NE(bytes.str().rfind("\xEF\xBB\xBF", 0), 0u) << "no byte order mark";

    std::map<std::string, Strings> found;
    std::string section, line;
    std::istringstream lines(bytes.str());
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      if (line.front() == '[' && line.back() == ']') {
        section = line.substr(1, line.size() - 2);
        EXPECT_EQ(found.count(section), 0u) << "section twice: " << section;
        found[section];
        continue;
      }
      const size_t equals = line.find('=');
      ASSERT_NE(equals, std::string::npos) << "not a key: " << line;
      ASSERT_FALSE(section.empty()) << "key before any section: " << line;
      found[section].push_back(line.substr(0, equals));
      EXPECT_LT(equals + 1, line.size()) << "empty value: " << line;
    }
    for (auto& [name, keys] : found) std::sort(keys.begin(), keys.end());  // any order
    EXPECT_EQ(found, expected);
  }
  EXPECT_GE(files.size(), 5u);
  EXPECT_EQ(files.count("English.ini"), 1u) << "the default language";
  EXPECT_EQ(files.count("Italiano.ini"), 1u);
}

std::string ShippedSource(const std::string& file) {
  std::ifstream in(std::filesystem::path(DESTOLO_LANG_DIR) / file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The build ships each language file in UTF-16, converted from its source in
// Windows-1252: its accented captions read right in every code page, the
// UTF-8 one of Windows' "Use Unicode UTF-8 for worldwide language support"
// included, where the source's bytes would not spell a letter. A user's own
// file written in the code page still reads as it did.
TEST_F(ProgramTest, ALanguageFileInUtf16ShowsItsAccentsInEveryCodePage) {
  const Utf8 francais = native::AnsiToUnicode(ShippedSource("Francais.ini"));  // from 1252
  const Utf8 deutsch = native::AnsiToUnicode(ShippedSource("Deutsch.ini"));
  const struct {
    int codePage;
    bool utf16;
    const char *restart, *sound;  // the captions of cbRiavvia and btnSuono
  } cases[] = {
      {1252, true, "Red\xE9marrer", "Ton w\xE4hlen"},
      {65001, true, "Redémarrer", "Ton wählen"},
      {1252, false, "Red\xE9marrer", "Ton w\xE4hlen"},
      {65001, false, "Redémarrer", "Ton wählen"},  // written in UTF-8, the code page
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.codePage) + (c.utf16 ? " UTF-16" : " code page"));
    Application->ReleaseForms();
    SetUp();
    sim::SetCodePage(c.codePage);
    for (const auto& [name, text] : {std::pair{"Francais", francais}, {"Deutsch", deutsch}}) {
      std::string spelled;
      native::UnicodeToAnsi(text, spelled);
      sim::WriteFile(Utf8(std::string(kFolder) + "Lang\\" + name + ".ini"),
                     c.utf16 ? Utf16File(text.Bytes()) : spelled);
    }
    StoreUsablePaths();
    TIniFile(kOptions).WriteString("Destolo", "Language", "Francais");
    Start();
    EXPECT_EQ(Form1->cbRiavvia->Caption(), c.restart);
    ChooseLanguage("Deutsch");
    sim::RunPending();
    EXPECT_EQ(Form1->btnSuono->Caption(), c.sound);
  }
}

// A name outside ASCII comes back from the ANSI file functions as "Espa?ol.ini"
// on a Windows whose code page lacks the letter; that name would be stored,
// and every text would then read "Not Found".
TEST(ShippedLanguages, FileNamesAreAscii) {
  for (const auto& entry : std::filesystem::directory_iterator(DESTOLO_LANG_DIR)) {
    const std::string file = entry.path().filename().string();
    EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        << file;
  }
}

// The messages added since the first language files are optional keys: in
// the file's language where it has them, in English where it has not.
TEST_F(ProgramTest, AddedMessagesSpeakTheFilesLanguageOrEnglish) {
  const struct {
    const char* language;
    const char* launch;
    const char* shutdown;
  } cases[] = {
      {"Italiano", "Non \xE8 stato possibile avviare il programma scelto.",
       "Windows non ha spento il computer."},
      {"Old", "The chosen program could not be started.",
       "Windows did not shut down the computer."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    Application->ReleaseForms();
    SetUp();
    std::ifstream shipped(std::filesystem::path(DESTOLO_LANG_DIR) / "Italiano.ini",
                          std::ios::binary);
    std::stringstream italiano;
    italiano << shipped.rdbuf();
    sim::WriteFile(Utf8(std::string(kFolder) + "Lang\\Italiano.ini"), italiano.str());
    sim::WriteFile(Utf8(std::string(kFolder) + "Lang\\Old.ini"), "[Form1]\r\nLabelTime=Uhr\r\n");
    StoreUsablePaths();
    TIniFile(kOptions).WriteString("Destolo", "Language", c.language);
    Start();
    sim::SetLaunchError(2);
    sim::RefuseExitWindows(5);
    Form1->cbProg->SetChecked(true);
    TickAt(0, 0, 0);
    sim::RunPending();
    Form1->cbArresta->SetChecked(true);
    TickAt(0, 0, 0);
    const std::string why =
        std::string("\n\n") + kProgram + "\nThe system cannot find the file specified.";
    EXPECT_EQ(BoxTexts(),
              (Strings{c.launch + why, std::string(c.shutdown) + "\n\nAccess is denied."}));
  }
}

}  // namespace
