// The sound and program pickers: what the shared file dialog is handed at each
// showing, what is stored, and a write of the options file that is refused.
#include <string>
#include <vector>

#include "platform/sysutils.h"
#include "tests/unit/program_fixture.h"

namespace {

const char kProgramFilter[] = "Programmi (*.exe) | *.exe";
const char kSoundFilter[] =
    "Tutti file supportati|*.mp3; *.wav; *.mid; *.midi; *.wma|File mp3 (*.mp3)|*.mp3|"
    "File wav(*.wav)|*.wav|File midi (*.midi)|*.mid; *.midi|File wma (*.wma)|*.wma|"
    "Tutti file|*.*";
const std::string kBell = "C:\\Media\\bell.mp3";

class PickerTest : public ProgramTest {
 protected:
  // The user closes the next dialog: OK with a file and a filter entry, and
  // possibly browsing to another folder, which the dialog leaves current.
  static void AnswerOk(const std::string& file, int filterIndex, const std::string& browsedTo) {
    sim::OnFileDialog([=](native::OpenFileArgs& args) {
      args.fileName = Utf8(file);
      args.filterIndex = filterIndex;
      if (!browsedTo.empty()) native::SetCurrentDir(browsedTo);
      return true;
    });
  }
  static void AnswerCancel() {
    sim::OnFileDialog([](native::OpenFileArgs& args) {
      args.fileName = "C:\\Ignored\\typed.wav";  // what the user typed before Cancel
      args.filterIndex = 6;
      return false;
    });
  }
};

enum class Picker { Sound, Program };

struct Step {
  const char* what;
  Picker picker;
  const char* chosen;  // null: Cancel
  int chosenFilter;
  const char* browsedTo;
  // What the dialog is handed.
  const char* filter;
  int filterIndex;
  const char* initialDir;
  const char* fileName;
  // The options file afterwards.
  const char* options;
};

TEST_F(PickerTest, DialogIsHandedKeptNameAndFilterAndTheFoldersRulesAcrossBothPickers) {
  InstallLanguage("English.ini", "EN-");
  sim::WriteFile("C:\\Tools\\wake.exe", "MZ");
  Start();
  ASSERT_EQ(native::GetCurrentDir(), "C:\\Users\\Test");  // the folder the program was started in

  const Step steps[] = {
      {"first sound, Cancel: creates the key empty", Picker::Sound, nullptr, 0, "", kSoundFilter, 1,
       "C:\\Users\\Test", "", "[Destolo]\r\nSound file=\r\n"},
      {"sound OK, browsing away", Picker::Sound, "C:\\Media\\ring.wav", 3, "C:\\Media",
       kSoundFilter, 1, "C:\\Users\\Test", "", "[Destolo]\r\nSound file=C:\\Media\\ring.wav\r\n"},
      {"program, Cancel: program folder first; sound's name and entry", Picker::Program, nullptr, 0,
       "", kProgramFilter, 3, "C:\\Destolo", "C:\\Media\\ring.wav",
       "[Destolo]\r\nSound file=C:\\Media\\ring.wav\r\nSoftware file=\r\n"},
      {"sound, Cancel: the current folder as the program picker left it", Picker::Sound, nullptr, 0,
       "", kSoundFilter, 3, "C:\\Destolo", "C:\\Media\\ring.wav",
       "[Destolo]\r\nSound file=C:\\Media\\ring.wav\r\nSoftware file=\r\n"},
      {"program OK, browsing away", Picker::Program, "C:\\Tools\\wake.exe", 1, "C:\\Tools",
       kProgramFilter, 3, "C:\\Destolo", "C:\\Media\\ring.wav",
       "[Destolo]\r\nSound file=C:\\Media\\ring.wav\r\nSoftware file=C:\\Tools\\wake.exe\r\n"},
      {"sound OK: where the program dialog left the folder", Picker::Sound, kBell.c_str(), 2, "",
       kSoundFilter, 1, "C:\\Tools", "C:\\Tools\\wake.exe",
       "[Destolo]\r\nSound file=C:\\Media\\bell.mp3\r\nSoftware file=C:\\Tools\\wake.exe\r\n"},
      {"program, Cancel: back to the program folder", Picker::Program, nullptr, 0, "",
       kProgramFilter, 2, "C:\\Destolo", "C:\\Media\\bell.mp3",
       "[Destolo]\r\nSound file=C:\\Media\\bell.mp3\r\nSoftware file=C:\\Tools\\wake.exe\r\n"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.chosen) {
      AnswerOk(step.chosen, step.chosenFilter, step.browsedTo);
    } else {
      AnswerCancel();
    }
    const size_t shown = sim::FileDialogs().size();
    sim::Click(step.picker == Picker::Sound ? *Form1->btnSuono : *Form1->btnProg);
    ASSERT_EQ(sim::FileDialogs().size(), shown + 1);
    const native::OpenFileArgs& args = sim::FileDialogs().back();
    EXPECT_EQ(args.title, "Scegli...");
    EXPECT_EQ(args.owner, Form1->Handle());
    EXPECT_EQ(args.filter, Utf8(step.filter));
    EXPECT_EQ(args.filterIndex, step.filterIndex);
    EXPECT_EQ(args.initialDir, Utf8(step.initialDir));
    EXPECT_EQ(args.fileName, Utf8(step.fileName));
    EXPECT_EQ(sim::ReadFile(Utf8(kOptions)), step.options);
  }
  EXPECT_EQ(SoundFile, kBell);
  EXPECT_EQ(SoftwareFile, "C:\\Tools\\wake.exe");
  EXPECT_FALSE(Form1->cbAllarme->Checked()) << "picking arms nothing";
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"EN-string01", "EN-string03"}))
      << "only the start-up warnings: a picker shows nothing of its own";
}

TEST_F(PickerTest, RefusedWriteShowsTheErrorAndTheChoiceStaysInEffectForTheRun) {
  InstallLanguage("English.ini", "EN-");
  StoreUsablePaths();
  const std::string stored = sim::ReadFile(Utf8(kOptions));
  sim::WriteFile(Utf8(kBell), "ID3");
  sim::WriteFile("C:\\Tools\\other.exe", "MZ");
  Start();
  sim::SetReadOnly(Utf8(kOptions), true);

  AnswerOk(kBell, 2, "");
  sim::Click(*Form1->btnSuono);
  AnswerOk("C:\\Tools\\other.exe", 1, "");
  sim::Click(*Form1->btnProg);

  ASSERT_EQ(sim::Boxes().size(), 2u);
  for (const sim::Box& box : sim::Boxes()) {
    EXPECT_EQ(box.text, "Unable to write to C:\\Destolo\\opzioni.ini.");
    EXPECT_EQ(box.title, "Destolo 2.1");
    EXPECT_TRUE(box.error);
  }
  EXPECT_EQ(sim::ReadFile(Utf8(kOptions)), stored);
  EXPECT_EQ(SoundFile, kBell);
  EXPECT_EQ(SoftwareFile, "C:\\Tools\\other.exe");

  // The alarm uses the new choices.
  sim::Click(*Form1->cbAllarme);
  sim::Click(*Form1->cbProg);
  sim::SetTime(23, 59, 59);
  sim::Advance(1010);
  EXPECT_EQ(sim::PlaysStarted(Utf8(kBell)), 1);
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 0);
  ASSERT_EQ(sim::Launches().size(), 1u);
  EXPECT_EQ(sim::Launches()[0].file, "C:\\Tools\\other.exe");
}

TEST_F(PickerTest, PickWhileTheSoundRingsLeavesItRingingUntilTheNextFiring) {
  InstallLanguage("English.ini", "EN-");
  StoreUsablePaths();
  sim::WriteFile(Utf8(kBell), "ID3");
  Start();
  sim::Click(*Form1->cbAllarme);
  sim::SetTime(23, 59, 59);
  sim::Advance(1010);  // 0:0:0, the start-up alarm time
  ASSERT_EQ(sim::PlaysStarted(Utf8(kSound)), 1);

  AnswerOk(kBell, 2, "");
  sim::Click(*Form1->btnSuono);
  EXPECT_EQ(SoundFile, kBell);
  ASSERT_EQ(sim::Devices().size(), 1u);
  EXPECT_EQ(sim::Devices()[0].file, kSound);
  EXPECT_TRUE(sim::Devices()[0].playing);
  EXPECT_TRUE(SoundPlaying);
  EXPECT_TRUE(Form1->cbAllarme->Checked()) << "an armed action stays armed";

  sim::Advance(3000);  // the ringing sound repeats itself, not the new one
  EXPECT_EQ(sim::PlaysStarted(Utf8(kSound)), 2);
  EXPECT_EQ(sim::PlaysStarted(Utf8(kBell)), 0);

  sim::AdvanceTo(0, 0, 0);  // the next day's firing plays the new choice
  sim::Advance(10);         // its tick comes just after the second begins
  EXPECT_EQ(sim::PlaysStarted(Utf8(kBell)), 1);
  ASSERT_EQ(sim::Devices().size(), 1u);
  EXPECT_EQ(sim::Devices()[0].file, kBell);
}

}  // namespace
