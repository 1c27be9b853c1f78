// The program's start: the window as designed, the start-up sequence and its
// warnings.
#include "platform/sysutils.h"
#include "tests/unit/program_fixture.h"

namespace {

using Strings = std::vector<std::string>;

TEST_F(ProgramTest, FirstStartWarnsAboutProgramThenSoundBeforeTheWindowShows) {
  InstallLanguage("English.ini", "EN-");
  InstallLanguage("Deutsch.ini", "DE-");
  struct Seen {
    bool windowVisible, trayIcon;
    std::string clock;
  };
  std::vector<Seen> seen;
  sim::OnBox([&](const sim::Box&) {
    sim::Advance(1010);  // the clock runs inside the box
    auto* clock = dynamic_cast<TEdit*>(sim::Find("edtOrario"));
    seen.push_back(
        {sim::IsVisible(*sim::Find("Form1")->Form()), sim::TrayIconPresent(), clock->Text()});
  });
  Start();

  EXPECT_EQ(BoxTexts(), (Strings{"EN-string01", "EN-string03"}));
  for (const sim::Box& box : sim::Boxes()) {
    EXPECT_EQ(box.title, "Destolo 2.1");
    EXPECT_FALSE(box.error);
  }
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& box : seen) {
    EXPECT_FALSE(box.windowVisible);
    EXPECT_TRUE(box.trayIcon);
    EXPECT_FALSE(box.clock.empty());
  }
  EXPECT_TRUE(sim::IsVisible(*Form1));
  EXPECT_EQ(Form1->lbOrario->Caption(), "EN-LabelTime");
  EXPECT_EQ(AlarmHour, "0");
  EXPECT_EQ(AlarmMinute, "0");
  EXPECT_TRUE(HideOnClose);
  EXPECT_FALSE(native::FileExists(kOptions)) << "start-up writes nothing";
}

TEST_F(ProgramTest, StoredPathsAreReadAndNotCheckedAtStart) {
  InstallLanguage("English.ini", "EN-");
  sim::WriteFile(Utf8(kOptions),
                 "[Destolo]\r\nSound file=C:\\Gone\\a.wav\r\nSoftware file=C:\\Gone\\b.exe\r\n");
  Start();
  EXPECT_TRUE(sim::Boxes().empty());
  EXPECT_EQ(SoundFile, "C:\\Gone\\a.wav");
  EXPECT_EQ(SoftwareFile, "C:\\Gone\\b.exe");
}

TEST_F(ProgramTest, StoredLanguageIsFoundWhateverTheKeysCase) {
  InstallLanguage("English.ini", "EN-");
  InstallLanguage("Deutsch.ini", "DE-");
  sim::WriteFile(Utf8(kOptions), "[destolo]\r\nlanguage=Deutsch\r\n");
  Start();
  EXPECT_EQ(BoxTexts(), (Strings{"DE-string01", "DE-string03"}));
}

TEST_F(ProgramTest, MissingLanguageFileShowsNotFoundEverywhere) {
  Start();
  EXPECT_EQ(BoxTexts(), (Strings{"Not Found", "Not Found"}));
  EXPECT_EQ(Form1->gbDestolo->Caption(), " Not Found ");
  EXPECT_EQ(Form1->cbRiavvia->Caption(), "Not Found");
  EXPECT_EQ(Form1->Esci1->Caption, "Not Found");
  EXPECT_TRUE(Form1->Lingua1->Items().empty());
}

struct ControlCase {
  const char* name;
  native::Kind kind;
  const char* parent;
  int left, top, width, height;
};

TEST_F(ProgramTest, ControlsStandWhereDesigned) {
  StoreUsablePaths();
  Start();
  const ControlCase cases[] = {
      {"MediaPlayer1", native::Kind::MediaPlayer, "Form1", 240, 144, 57, 33},
      {"gbDestolo", native::Kind::GroupBox, "Form1", 0, 0, 213, 65},
      {"lbOrario", native::Kind::Label, "gbDestolo", 32, 16, 28, 13},
      {"lbAllarme", native::Kind::Label, "gbDestolo", 136, 16, 34, 13},
      {"edtOrario", native::Kind::Edit, "gbDestolo", 32, 32, 49, 21},
      {"edtOra", native::Kind::Edit, "gbDestolo", 136, 32, 20, 21},
      {"edtMinuti", native::Kind::Edit, "gbDestolo", 160, 32, 20, 21},
      {"gbOpzioni", native::Kind::GroupBox, "Form1", 0, 64, 213, 97},
      {"cbRiavvia", native::Kind::CheckBox, "gbOpzioni", 112, 72, 97, 17},
      {"btnSuono", native::Kind::Button, "gbOpzioni", 8, 16, 89, 25},
      {"btnProg", native::Kind::Button, "gbOpzioni", 112, 16, 89, 25},
      {"cbAllarme", native::Kind::CheckBox, "gbOpzioni", 8, 48, 104, 17},
      {"cbProg", native::Kind::CheckBox, "gbOpzioni", 112, 48, 97, 17},
      {"cbArresta", native::Kind::CheckBox, "gbOpzioni", 8, 72, 104, 17},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    TControl* control = sim::Find(c.name);
    ASSERT_NE(control, nullptr);
    const native::WindowSpec& spec = control->Spec();
    EXPECT_EQ(spec.kind, c.kind);
    EXPECT_EQ(control->Parent()->Name(), c.parent);
    EXPECT_EQ(spec.left, c.left);
    EXPECT_EQ(spec.top, c.top);
    EXPECT_EQ(spec.width, c.width);
    EXPECT_EQ(spec.height, c.height);
    EXPECT_EQ(spec.bold, c.kind == native::Kind::GroupBox);
  }
  EXPECT_FALSE(Form1->MediaPlayer1->Visible());
  EXPECT_FALSE(Form1->edtOrario->Enabled());
  EXPECT_EQ(Form1->edtOra->MaxLength(), 2);
  EXPECT_EQ(Form1->edtMinuti->MaxLength(), 2);
  EXPECT_EQ(Form1->edtOra->Text(), "0");
  EXPECT_EQ(Form1->Spec().width, 213);
  EXPECT_EQ(Form1->Spec().height, 164);
  EXPECT_EQ(Form1->Caption(), "Destolo 2.1");
}

TEST_F(ProgramTest, FocusStartsInTheHourAndTabFollowsTheDesignedOrder) {
  StoreUsablePaths();
  Start();
  const char* order[] = {"edtOra",    "edtMinuti", "cbRiavvia", "btnSuono", "btnProg",
                         "cbAllarme", "cbProg",    "cbArresta", "edtOra"};
  for (const char* name : order) {
    ASSERT_NE(sim::Focused(), nullptr);
    EXPECT_EQ(sim::Focused()->Name(), name);
    EXPECT_EQ(Form1->ActiveControl()->Name(), name);
    sim::PressKey(9);
  }
}

TEST_F(ProgramTest, TrayMenuAsDesigned) {
  InstallLanguage("English.ini", "EN-");
  StoreUsablePaths();
  Start();
  EXPECT_TRUE(sim::TrayIconPresent());
  EXPECT_EQ(sim::TrayHint(), "Destolo 2.1");
  Strings names, captions;
  for (TMenuItem* item : Form1->PopupMenu1->Items().Items()) {
    names.push_back(item->Name());
    captions.push_back(item->Caption);
  }
  EXPECT_EQ(names,
            (Strings{"Visualizzafinestra1", "Lingua1", "N2", "Attivaallarme1", "Attivaprogramma1",
                     "N3", "AttivaArresta1", "AttivaRiavvia1", "N1", "Esci1"}));
  EXPECT_EQ(captions,
            (Strings{"EN-ShowWindow", "EN-Language", "-", "EN-ActiveAlarm", "EN-ActiveSoftware",
                     "-", "EN-ActiveShutDown", "EN-ActiveRestart", "-", "EN-Exit"}));
  EXPECT_EQ(Form1->PopupMenu1->Items().DefaultItem(), Form1->Visualizzafinestra1);
}

TEST_F(ProgramTest, AnErrorEndsItsHandlerAndIsShownWithAFullStop) {
  StoreUsablePaths();
  Start();
  Form1->btnSuono->OnClick = [](TObject*) { StrToInt("ab"); };
  sim::Click(*Form1->btnSuono);
  ASSERT_EQ(sim::Boxes().size(), 1u);
  EXPECT_EQ(sim::Boxes()[0].text, "'ab' is not a valid integer value.");
  EXPECT_EQ(sim::Boxes()[0].title, "Destolo 2.1");
  EXPECT_TRUE(sim::Boxes()[0].error);
  sim::Advance(1010);  // the program goes on
  EXPECT_EQ(Form1->edtOrario->Text(), "12:0:1");
}

TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersSortingAfterIt) {
  EXPECT_EQ(ErrorBoxText("Unable to write to C:\\x.ini"), "Unable to write to C:\\x.ini.");
  EXPECT_EQ(ErrorBoxText("Done."), "Done.");
  EXPECT_EQ(ErrorBoxText("Really!"), "Really!");
  EXPECT_EQ(ErrorBoxText("(1)"), "(1)");
  EXPECT_EQ(ErrorBoxText(""), "");
}

}  // namespace
