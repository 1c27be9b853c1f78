// Tests of the headless backend itself, where it could differ from Windows:
// profile files, paths, the media device's notifications, the clock, typing
// into an edit, and the focus around modal boxes.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/mediaplayer.h"
#include "platform/menus.h"
#include "platform/sim/sim.h"
#include "platform/timer.h"
#include "platform/tray.h"

namespace {

native::WindowSpec Spec(const std::string& name, int maxLength = 0) {
  native::WindowSpec spec{};
  spec.name = name;
  spec.maxLength = maxLength;
  return spec;
}

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
  void TearDown() override {
    Application->ReleaseForms();
    native::Shutdown();
  }

  TForm* ShownForm() {
    auto* form = new TForm(Application, Spec("Form1"));
    form->Show();
    return form;
  }
};

// ---- profile files

const std::string kIni = "C:\\Destolo\\Destolo.ini";

struct ReadCase {
  const char* name;
  const char* file;  // null: no file
  const char* section;
  const char* key;
  const char* fallback;
  std::string expected;
};

TEST_F(SimTest, ProfileReadsLikeWindows) {
  const ReadCase cases[] = {
      {"missing file", nullptr, "S", "k", "dflt", "dflt"},
      {"missing section", "[T]\r\nk=1\r\n", "S", "k", "dflt", "dflt"},
      {"missing key", "[S]\r\nj=1\r\n", "S", "k", "dflt", "dflt"},
      {"empty value", "[S]\r\nk=\r\n", "S", "k", "dflt", ""},
      {"line without equals", "[S]\r\nk\r\n", "S", "k", "dflt", "dflt"},
      {"any letter case", "[oPtIoNs]\r\nSOUND=x\r\n", "Options", "sound", "", "x"},
      {"blanks around names", "  [ S ]  \r\n\t k \t= v\r\n", "S", "k", "", "v"},
      {"blanks around value", "[S]\r\nk= \t a b \t \r\n", "S", "k", "", "a b"},
      {"double quotes", "[S]\r\nk=\" a \"\r\n", "S", "k", "", " a "},
      {"single quotes", "[S]\r\nk='a'\r\n", "S", "k", "", "a"},
      {"one pair only", "[S]\r\nk=\"\"a\"\"\r\n", "S", "k", "", "\"a\""},
      {"unmatched quotes", "[S]\r\nk=\"a'\r\n", "S", "k", "", "\"a'"},
      {"lone quote", "[S]\r\nk=\"\r\n", "S", "k", "", "\""},
      {"first key wins", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "", "1"},
      {"first section wins", "[S]\r\nj=1\r\n[S]\r\nk=2\r\n", "S", "k", "d", "d"},
      {"key of another section", "[S]\r\n[T]\r\nk=1\r\n", "S", "k", "d", "d"},
      {"LF lines", "[S]\nj=1\nk=2\n", "S", "k", "", "2"},
      {"CR lines", "[S]\rj=1\rk=2\r", "S", "k", "", "2"},
      {"no final line end", "[S]\r\nk=2", "S", "k", "", "2"},
      {"default loses trailing spaces", nullptr, "S", "k", "a b  ", "a b"},
  };
  for (const ReadCase& c : cases) {
    sim::Reset();
    if (c.file) sim::WriteFile(Utf8(kIni), c.file);
    EXPECT_EQ(native::IniRead(kIni, c.section, c.key, c.fallback), c.expected) << c.name;
  }
}

TEST_F(SimTest, ProfileValueIsCutTo2047Characters) {
  sim::WriteFile(Utf8(kIni), "[S]\r\nk=" + std::string(2046, 'a') + "bcd\r\n");
  EXPECT_EQ(native::IniRead(kIni, "S", "k", ""), std::string(2046, 'a') + "b");
  EXPECT_EQ(native::IniRead(kIni, "S", "missing", std::string(3000, 'd')).size(), 2047u);
}

struct WriteCase {
  const char* name;
  const char* before;  // null: no file
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

TEST_F(SimTest, ProfileWriteChangesOnlyWhatItMust) {
  const WriteCase cases[] = {
      {"new file", nullptr, "S", "k", "v", "[S]\r\nk=v\r\n"},
      {"replaced value", "; note\r\n[S]\r\nk=old\r\nx=1\r\n", "S", "k", "new",
       "; note\r\n[S]\r\nk=new\r\nx=1\r\n"},
      {"any letter case", "[s]\r\nKEY=1\r\n", "S", "key", "2", "[s]\r\nKEY=2\r\n"},
      {"new key after the last key", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n", "S", "c", "3",
       "[S]\r\na=1\r\nc=3\r\n\r\n[T]\r\nb=2\r\n"},
      {"new key in an empty section", "[S]\r\n[T]\r\n", "S", "c", "3", "[S]\r\nc=3\r\n[T]\r\n"},
      {"new section at the end", "[S]\r\na=1\r\n", "T", "b", "2", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
      {"last line without end", "[S]\r\na=1", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n"},
      {"other line ends kept", "[S]\na=1\nb=2\n", "S", "a", "9", "[S]\na=9\nb=2\n"},
      {"value kept as given", nullptr, "S", "k", " \"v\" ", "[S]\r\nk= \"v\" \r\n"},
  };
  for (const WriteCase& c : cases) {
    sim::Reset();
    if (c.before) sim::WriteFile(Utf8(kIni), c.before);
    EXPECT_TRUE(native::IniWrite(kIni, c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(sim::ReadFile(Utf8(kIni)), c.after) << c.name;
  }
}

TEST_F(SimTest, ProfileWriteIsRefusedForReadOnlyFileOrMissingFolder) {
  sim::WriteFile(Utf8(kIni), "[S]\r\nk=1\r\n");
  sim::SetReadOnly("c:\\destolo\\DESTOLO.INI", true);
  EXPECT_FALSE(native::IniWrite(kIni, "S", "k", "2"));
  EXPECT_EQ(native::IniRead(kIni, "S", "k", ""), "1");

  EXPECT_FALSE(native::IniWrite("C:\\Missing\\x.ini", "S", "k", "2"));
  EXPECT_FALSE(native::DirectoryExists("C:\\Missing"));
}

TEST_F(SimTest, ProfileWithoutFolderLivesInTheWindowsFolder) {
  EXPECT_TRUE(native::IniWrite("plain.ini", "S", "k", "v"));
  EXPECT_TRUE(native::FileExists("C:\\Windows\\plain.ini"));
  EXPECT_EQ(native::IniRead("PLAIN.INI", "S", "k", ""), "v");
}

// ---- paths

TEST_F(SimTest, WindowsPathsMapOntoTheRootWhateverTheirCase) {
  sim::WriteFile("C:\\Destolo\\Lang\\English.ini", "x");
  const std::string root = sim::Root();
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Destolo\\Lang\\English.ini", "/C/Destolo/Lang/English.ini"},
      {"c:\\DESTOLO\\lang\\english.INI", "/C/Destolo/Lang/English.ini"},
      {"C:/Destolo/Lang/./../Lang/English.ini", "/C/Destolo/Lang/English.ini"},
      {"C:\\Destolo\\New\\Name.txt", "/C/Destolo/New/Name.txt"},
      {"notes.txt", "/C/Users/Test/notes.txt"},
      {"\\Destolo\\lang", "/C/Destolo/Lang"},
  };
  for (auto& [windows, host] : cases)
    EXPECT_EQ(sim::HostPath(Utf8(windows)), root + host) << windows;

  EXPECT_TRUE(native::FileExists("C:\\DESTOLO\\LANG\\ENGLISH.INI"));
  EXPECT_FALSE(native::DirectoryExists("C:\\Destolo\\Lang\\English.ini"));
  EXPECT_TRUE(native::DirectoryExists("c:\\destolo\\lang"));
  EXPECT_FALSE(native::FileExists("C:\\Destolo\\Lang"));
}

TEST_F(SimTest, CurrentFolderResolvesRelativePaths) {
  EXPECT_EQ(native::GetCurrentDir(), "C:\\Users\\Test");
  EXPECT_FALSE(native::SetCurrentDir("C:\\Nowhere"));
  EXPECT_EQ(native::GetCurrentDir(), "C:\\Users\\Test");
  EXPECT_TRUE(native::SetCurrentDir("C:\\Destolo\\"));
  EXPECT_EQ(native::GetCurrentDir(), "C:\\Destolo");
  EXPECT_EQ(sim::HostPath("..\\Destolo\\a.wav"), sim::Root() + "/C/Destolo/a.wav");
}

TEST_F(SimTest, FindFilesMatchesNamesWhateverTheirCaseInNameOrder) {
  for (const char* file : {"b.ini", "A.INI", "c.txt", "ab.ini.bak"}) {
    sim::WriteFile(Utf8(std::string("C:\\Destolo\\Lang\\") + file), "");
  }
  sim::MakeDir("C:\\Destolo\\Lang\\Dir.ini");
  using Names = std::vector<Utf8>;
  EXPECT_EQ(native::FindFiles("c:\\destolo\\LANG\\*.ini"), (Names{"A.INI", "b.ini", "Dir.ini"}));
  EXPECT_EQ(native::FindFiles("C:\\Destolo\\Lang\\?.IN?"), (Names{"A.INI", "b.ini"}));
  EXPECT_EQ(native::FindFiles("C:\\Destolo\\Lang\\c.*"), (Names{"c.txt"}));
  EXPECT_EQ(native::FindFiles("C:\\Destolo\\Lang\\*.*").front(), ".");
  EXPECT_TRUE(native::FindFiles("C:\\Destolo\\Nowhere\\*.ini").empty());
}

// ---- names outside the ANSI code page (Windows-1252 here)

// A name that is no 8.3 name gets a short one when it is made, and every file
// call finds it by either; GetShortPathName spells each part that has one by
// it: https://learn.microsoft.com/en-us/windows/win32/api/fileapi/nf-fileapi-getshortpathnamew
TEST_F(SimTest, LongNamesGetShortNamesThatTheAnsiCallsReach) {
  sim::WriteFile("C:\\Звуки\\будильник.wav", "RIFF");
  sim::WriteFile("C:\\Звуки\\будильник2.wav", "RIFF");
  sim::WriteFile("C:\\Звуки\\ring.wav", "RIFF");
  EXPECT_EQ(native::ShortPathName("C:\\Звуки\\будильник.wav"), "C:\\_____~1\\______~1.WAV");
  EXPECT_EQ(native::ShortPathName("c:\\звуки\\БУДИЛЬНИК2.WAV"), "C:\\_____~1\\______~2.WAV");
  EXPECT_EQ(native::ShortPathName("C:\\Звуки\\ring.wav"), "C:\\_____~1\\ring.wav");
  EXPECT_EQ(native::ShortPathName("C:\\Звуки\\gone.wav"), "");

  EXPECT_TRUE(native::FileExists("C:\\_____~1\\______~1.wav"));
  EXPECT_TRUE(native::SetCurrentDir("c:\\_____~1"));
  EXPECT_EQ(native::GetCurrentDir(), "C:\\_____~1") << "as given";
  EXPECT_TRUE(native::IniWrite(".\\notes.ini", "S", "k", "v"));
  EXPECT_EQ(sim::ReadFile("C:\\Звуки\\notes.ini"), "[S]\r\nk=v\r\n");
  EXPECT_EQ(sim::HostPath("C:\\_____~1\\______~2.WAV"), sim::HostPath("C:\\Звуки\\будильник2.wav"));

  // The wide listing gives each name as it is, in the order of the Unicode
  // names, and matches short names too ("FindFirstFileW").
  using Names = std::vector<Utf8>;
  EXPECT_EQ(native::FindFiles("C:\\_____~1\\*.wav"),
            (Names{"ring.wav", "будильник.wav", "будильник2.wav"}));
  EXPECT_EQ(native::FindFiles("C:\\_____~1\\*~2.WAV"), (Names{"будильник2.wav"}));
  // "*.wav" finds a backup by its short name, and lists it by its long one.
  sim::WriteFile("C:\\Звуки\\ring.wav~", "RIFF");
  EXPECT_EQ(native::ShortPathName("C:\\Звуки\\ring.wav~"), "C:\\_____~1\\RING~1.WAV");
  EXPECT_EQ(native::FindFiles("C:\\Звуки\\*.wav"),
            (Names{"ring.wav", "ring.wav~", "будильник.wav", "будильник2.wav"}));
}

// Windows 10 and 11 can stop making short names on a volume
// (https://learn.microsoft.com/en-us/windows-server/administration/windows-commands/fsutil-8dot3name);
// GetShortPathName then gives the long name of a part that has none.
TEST_F(SimTest, VolumeWithoutShortNamesLeavesLongNamesOutOfTheAnsiCallsReach) {
  sim::KeepNoShortNames('d');
  sim::WriteFile("D:\\Звуки\\ring.wav", "RIFF");
  EXPECT_EQ(native::ShortPathName("D:\\Звуки\\ring.wav"), "D:\\Звуки\\ring.wav");
  EXPECT_EQ(native::FindFiles("D:\\*"), (std::vector<Utf8>{"Звуки"}));
  EXPECT_FALSE(native::FileExists("D:\\?????\\ring.wav"));
}

// ---- time and media

class Player {
 public:
  explicit Player(TForm* form) : player_(new TMediaPlayer(form, form, Spec("mpSound"), 0)) {
    player_->OnNotify = [this](TObject*) { codes.push_back(player_->NotifyValue()); };
  }
  TMediaPlayer& operator*() { return *player_; }
  TMediaPlayer* operator->() { return player_; }
  std::vector<TMPNotifyValues> codes;

 private:
  TMediaPlayer* player_;
};

using N = TMPNotifyValues;
const std::string kWav = "C:\\Destolo\\Ring.wav";

TEST_F(SimTest, PlayNotifiesOnceItsEndIsReachedInVirtualTime) {
  sim::WriteFile(Utf8(kWav), "RIFF");
  Player player(ShownForm());
  player->FileName = "c:\\destolo\\RING.WAV";
  player->Open();
  player->Play();
  sim::Advance(2999);
  EXPECT_TRUE(player.codes.empty());
  EXPECT_TRUE(sim::Devices().at(0).playing);
  sim::Advance(1);
  EXPECT_EQ(player.codes, std::vector<N>{N::nvSuccessful});
  EXPECT_FALSE(sim::Devices().at(0).playing);
  EXPECT_EQ(sim::Devices().at(0).position, 3000u);

  player->Play();  // rewinds from the end
  sim::Advance(3000);
  EXPECT_EQ(player.codes, (std::vector<N>{N::nvSuccessful, N::nvSuccessful}));
  EXPECT_EQ(sim::PlaysStarted(Utf8(kWav)), 2);
}

TEST_F(SimTest, InterruptedPlayNotifiesLaterAsAQueuedMessage) {
  sim::WriteFile(Utf8(kWav), "RIFF");
  sim::SetSoundDuration(Utf8(kWav), 5000);
  Player player(ShownForm());
  player->FileName = kWav;
  player->Open();
  player->Play();
  sim::Advance(1000);
  player->Play();  // from 1000: supersedes the first play
  EXPECT_TRUE(player.codes.empty());
  sim::RunPending();
  EXPECT_EQ(player.codes, std::vector<N>{N::nvSuperseded});
  sim::Advance(1500);
  player->Stop();
  player->Close();  // nothing plays: nothing to abort
  sim::RunPending();
  EXPECT_EQ(player.codes, (std::vector<N>{N::nvSuperseded, N::nvAborted}));
  EXPECT_TRUE(sim::Devices().empty());

  player->Open();
  player->Play();
  player->Close();
  sim::Advance(10000);
  EXPECT_EQ(player.codes.back(), N::nvAborted);
  EXPECT_EQ(player.codes.size(), 3u);
}

TEST_F(SimTest, OpenAndPlayFailures) {
  sim::WriteFile("C:\\Destolo\\notes.txt", "text");
  sim::WriteFile(Utf8(kWav), "RIFF");
  Player player(ShownForm());
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Destolo\\none.wav",
       "The specified file cannot be found. Make sure the path and filename are correct."},
      {"C:\\Destolo\\notes.txt", "The specified device is not open or is not recognized by MCI."},
  };
  for (auto& [file, text] : cases) {
    player->FileName = file;
    try {
      player->Open();
      ADD_FAILURE() << file;
    } catch (const EMCIDeviceError& error) {
      EXPECT_STREQ(error.what(), text);
    }
  }
  sim::RefusePlay(true);
  player->FileName = kWav;
  player->Open();
  player->Play();
  sim::Advance(5000);
  EXPECT_FALSE(sim::Devices().at(0).playing);
  EXPECT_TRUE(player.codes.empty());
  EXPECT_EQ(sim::PlaysStarted(Utf8(kWav)), 0);
}

TEST_F(SimTest, TicksAndPlayEndsRunInTimeOrderAcrossMidnight) {
  sim::SetTime(23, 59, 59);
  sim::WriteFile(Utf8(kWav), "RIFF");
  sim::SetSoundDuration(Utf8(kWav), 2500);
  TForm* form = ShownForm();
  Player player(form);
  std::vector<std::string> log;
  auto now = [] {
    auto t = native::LocalTime();
    return std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" +
           std::to_string(t.second) + "." + std::to_string(t.milliseconds);
  };
  auto* timer = new TTimer(form, "Timer1");
  timer->SetOnTimer([&](TObject*) { log.push_back("tick " + now()); });
  player->OnNotify = [&](TObject*) { log.push_back("end " + now()); };
  player->FileName = kWav;
  player->Open();
  player->Play();
  sim::Advance(3000);
  EXPECT_EQ(log, (std::vector<std::string>{"tick 0:0:0.0", "tick 0:0:1.0", "end 0:0:1.500",
                                           "tick 0:0:2.0"}));
}

TEST_F(SimTest, AClockChangeTicksAnAlignedTimerAtOnceButWakesNoDisabledOne) {
  sim::SetTime(12, 0, 0);
  TForm* form = ShownForm();
  int ticks = 0, disabledTicks = 0;
  auto* timer = new TTimer(form, "Timer1");
  timer->SetAlignedToSecond(true);
  timer->SetOnTimer([&](TObject*) { ++ticks; });
  auto* disabled = new TTimer(form, "Timer2");
  disabled->SetAlignedToSecond(true);
  disabled->SetEnabled(false);
  disabled->SetOnTimer([&](TObject*) { ++disabledTicks; });
  sim::Advance(1200);
  ASSERT_EQ(ticks, 1);
  sim::ChangeClock(15, 30, 20);
  sim::Advance(20);
  EXPECT_EQ(ticks, 2) << "not at once";
  EXPECT_EQ(disabledTicks, 0);
}

// ---- typing

struct TypeCase {
  const char* name;
  const char* text;
  int maxLength;
  sim::Range selection;
  const char* typed;
  const char* result;
  sim::Range after;
};

TEST_F(SimTest, TypingEditsTextLikeAnEditControl) {
  const TypeCase cases[] = {
      {"insert at caret", "12", 4, {1, 0}, "ab", "1ab2", {3, 0}},
      {"refused past the limit", "1234", 4, {4, 0}, "5", "1234", {4, 0}},
      {"replaces the selection at the limit", "1234", 4, {0, 4}, "9", "9", {1, 0}},
      {"backspace deletes the selection", "1234", 0, {1, 2}, "\b", "14", {1, 0}},
      {"backspace deletes before the caret", "12", 0, {1, 0}, "\b", "2", {0, 0}},
      {"backspace at the start", "12", 0, {0, 0}, "\b", "12", {0, 0}},
      {"enter changes nothing", "12", 0, {2, 0}, "\r", "12", {2, 0}},
  };
  TForm* form = ShownForm();
  for (const TypeCase& c : cases) {
    auto* edit = new TEdit(form, form, Spec("edit", c.maxLength), 0);
    edit->SetText(c.text);
    int changes = 0;
    edit->OnChange = [&](TObject*) { changes++; };
    sim::Click(*edit);
    sim::Select(*edit, c.selection.start, c.selection.length);
    sim::Type(c.typed);
    EXPECT_EQ(edit->Text(), c.result) << c.name;
    EXPECT_EQ(sim::NodeOf(*edit)->text, c.result) << c.name;
    EXPECT_EQ(sim::Selection(*edit), c.after) << c.name;
    EXPECT_EQ(changes, std::string(c.text) == c.result ? 0 : int(std::string(c.typed).size()))
        << c.name;
    delete edit;
  }
}

TEST_F(SimTest, KeyHandlersSeeVirtualKeysAndMayDropCharacters) {
  TForm* form = ShownForm();
  auto* edit = new TEdit(form, form, Spec("edTime", 5), 0);
  std::vector<uint16_t> keys;
  edit->OnKeyDown = [&](TObject*, uint16_t& key) {
    keys.push_back(key);
    if (key == 'X') key = 0;  // swallowed: no character follows
  };
  edit->OnKeyPress = [&](TObject*, char& key) {
    if (key == 'a') key = 0;    // discarded
    if (key == '.') key = ':';  // replaced
  };
  sim::Click(*edit);
  sim::Type("0a7.3x0\r");
  EXPECT_EQ(keys, (std::vector<uint16_t>{'0', 'A', '7', 0xBE, '3', 'X', '0', 13}));
  EXPECT_EQ(edit->Text(), "07:30");

  sim::PressKey(36);  // Home
  sim::Paste("12:45\r\nsecond line");
  EXPECT_EQ(edit->Text(), "07:30");  // full: nothing fits
  sim::Select(*edit, 0, 5);
  sim::Paste("12:45:59\r\nsecond line");
  EXPECT_EQ(edit->Text(), "12:45");
}

// ---- focus, clicks and boxes

TEST_F(SimTest, ClickTakesTheFocusOnlyWhereItCanAndClicksOnlyWhereItLanded) {
  auto* form = new TForm(Application, Spec("Form1"));
  auto* first = new TEdit(form, form, Spec("edFirst"), 0);
  auto* button = new TButton(form, form, Spec("btnGo"), 1);
  auto* disabled = new TCheckBox(form, form, Spec("cbOff"), 2);
  disabled->SetEnabled(false);
  first->SetText("ab");
  int clicks = 0;
  button->OnClick = [&](TObject*) { clicks++; };
  form->Show();
  first->SetFocus();
  ASSERT_EQ(sim::Focused(), first);
  EXPECT_EQ(sim::Selection(*first), (sim::Range{0, 2}));  // entered without the mouse

  sim::Click(*disabled);
  EXPECT_EQ(sim::Focused(), first);
  EXPECT_FALSE(disabled->Checked());

  sim::Click(*button);
  EXPECT_EQ(sim::Focused(), button);
  EXPECT_EQ(clicks, 1);

  first->OnExit = [&](TObject*) { first->SetFocus(); };  // leaving is refused
  sim::Click(*first);
  sim::Click(*button);
  EXPECT_EQ(sim::Focused(), first);
  EXPECT_EQ(clicks, 1);

  form->Hide();
  EXPECT_EQ(sim::Focused(), nullptr);
  sim::Click(*button);
  EXPECT_EQ(clicks, 1);
}

TEST_F(SimTest, BoxHoldsTheFocusAndGivesItBackToItsOwnerWhileTimeGoesOn) {
  TForm* form = ShownForm();
  new TEdit(form, form, Spec("edFirst"), 0);
  auto* second = new TEdit(form, form, Spec("edSecond"), 1);
  int enters = 0;
  second->OnEnter = [&](TObject*) { enters++; };
  sim::Click(*second);
  ASSERT_EQ(enters, 1);

  auto* timer = new TTimer(form, "Timer1");
  int ticks = 0;
  timer->SetOnTimer([&](TObject*) {
    if (++ticks == 1) Application->MessageBox("Wake up");
  });
  sim::OnBox([&](const sim::Box& box) {
    EXPECT_EQ(box.text, "Wake up");
    EXPECT_EQ(sim::Focused(), nullptr);
    sim::Click(*second);  // the owner is disabled while its box is open
    EXPECT_EQ(sim::Focused(), nullptr);
    sim::Advance(2000);  // ticks go on inside the box
    EXPECT_EQ(ticks, 3);
  });
  sim::Advance(1000);
  EXPECT_EQ(sim::Boxes().size(), 1u);
  EXPECT_EQ(sim::OpenBoxes(), 0);
  EXPECT_EQ(sim::Focused(), second);
  EXPECT_EQ(enters, 1);  // given back without a new OnEnter
  sim::Advance(1000);
  EXPECT_EQ(ticks, 4);
}

// ---- tray

TEST_F(SimTest, TrayIconComesBackWhenTheShellRestarts) {
  TForm* form = ShownForm();
  auto* menu = new TPopupMenu(form, "pmTray");
  auto* show = new TMenuItem(form, "miShow", "Show");
  menu->Items().Add(show);
  int chosen = 0;
  show->OnClick = [&](TObject*) { chosen++; };
  auto* icon = new TCoolTrayIcon(form, "TrayIcon1");
  icon->PopupMenu = menu;
  icon->Hint = "Destolo";

  sim::SetShellRunning(false);
  icon->SetIconVisible(true);
  EXPECT_FALSE(sim::TrayIconPresent());
  EXPECT_FALSE(sim::RightClickTray());
  sim::SetShellRunning(true);  // TaskbarCreated: the icon adds itself again
  EXPECT_TRUE(sim::TrayIconPresent());
  EXPECT_EQ(sim::TrayHint(), "Destolo");

  sim::OnMenu([](TMenuItem& root) { return sim::FindItem(root, "Show"); });
  EXPECT_TRUE(sim::RightClickTray());
  EXPECT_EQ(sim::MenuOpened(), 1);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(sim::Focused(), nullptr);  // the menu's window took the foreground
}

}  // namespace
