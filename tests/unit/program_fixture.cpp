#include "tests/unit/program_fixture.h"

#include "app/program_folder.h"
#include "platform/instance.h"
#include "tests/support/language_file.h"

const std::string ProgramTest::kSound = "C:\\Media\\ring.wav";
const std::string ProgramTest::kProgram = "C:\\Tools\\wake.exe";

void ProgramTest::SetUp() {
  sim::Reset();
  Form1 = nullptr;
  AlarmHour.clear();
  AlarmMinute.clear();
  SoftwareFile.clear();
  SoundFile.clear();
  DialogStrings = {};
  SoundPlaying = false;
  HideOnClose = false;
  sim::WriteFile(kSound, "RIFF");
  sim::WriteFile(kProgram, "MZ");
}

void ProgramTest::TearDown() {
  Application->ReleaseForms();
  Form1 = nullptr;
}

void ProgramTest::InstallLanguage(const std::string& fileName, const std::string& prefix) {
  sim::WriteFile(std::string(kFolder) + "Lang\\" + fileName, LanguageFileOfKeys(prefix));
}

void ProgramTest::StoreUsablePaths() {
  sim::WriteFile(kOptions,
                 "[Destolo]\r\nSound file=" + kSound + "\r\nSoftware file=" + kProgram + "\r\n");
}

void ProgramTest::Start() {
  Application->Initialize();
  Application->Title = "Destolo 2.1";
  if (!ProgramFolderUsable()) return;
  ASSERT_TRUE(ClaimProgramFolder()) << "another program of the folder runs";
  Application->CreateForm(Form1);
  Application->ShowMainForm();
}

std::vector<std::string> ProgramTest::BoxTexts() const {
  std::vector<std::string> texts;
  for (const sim::Box& box : sim::Boxes()) texts.push_back(box.text);
  return texts;
}

void ProgramTest::ArmWithoutReaction(TCheckBox* box) {
  auto reaction = box->OnClick;
  box->OnClick = nullptr;
  box->SetChecked(true);
  box->OnClick = reaction;
}

void ProgramTest::EnterTime(const std::string& hour, const std::string& minute) {
  Form1->edtOra->SetFocus();
  sim::Type(hour);
  Form1->edtMinuti->SetFocus();
  sim::Type(minute);
}

void ProgramTest::TickAt(int hour, int minute, int second) {
  sim::SetTime(hour, minute, second, 0);
  Form1->Timer1->NativeTick();
}
