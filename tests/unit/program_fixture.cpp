#include "tests/unit/program_fixture.h"

#include <tuple>

#include "app/start_up.h"
#include "tests/support/language_file.h"

const std::string ProgramTest::kSound = "C:\\Media\\ring.wav";
const std::string ProgramTest::kProgram = "C:\\Tools\\wake.exe";

void ProgramTest::SetUp() {
  sim::Reset();
  Program = {};
  sim::WriteFile(Utf8(kSound), "RIFF");
  sim::WriteFile(Utf8(kProgram), "MZ");
}

void ProgramTest::TearDown() { EndRun(); }

void ProgramTest::InstallLanguage(const std::string& fileName, const std::string& prefix) {
  sim::WriteFile(Utf8(std::string(kFolder) + "Lang\\" + fileName), LanguageFileOfKeys(prefix));
}

void ProgramTest::StoreUsablePaths() {
  sim::WriteFile(Utf8(kOptions),
                 "[Destolo]\r\nSound file=" + kSound + "\r\nSoftware file=" + kProgram + "\r\n");
}

void ProgramTest::Start() {
  // Only a folder it may not use ends this start; it says why in a box.
  if (!StartUp(MessageLoop::Skip)) {
    ASSERT_FALSE(sim::Boxes().empty()) << "the start ended without saying why";
  }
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
  const native::SystemTime now = native::LocalTime();
  const bool later = std::tuple(hour, minute, second) >
                     std::tuple(int{now.hour}, int{now.minute}, int{now.second});
  sim::SetTime(hour, minute, second, 0);
  if (!later) sim::MoveDate(1);
  Form1->Timer1->NativeTick();
}
