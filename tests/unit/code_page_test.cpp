// The ANSI code page and short names as the program relies on them. The same
// cases run on the simulated backend and, under Wine (code page 1252, like the
// sim's), on the Windows one, so the sim's model cannot drift from Windows.
#include <gtest/gtest.h>

#include "platform/native.h"
#include "platform/sysutils.h"
#include "tests/support/test_files.h"

namespace {

TEST(CodePage, UnicodeHasAnAnsiSpellingOnlyWhenTheCodePageHasEveryLetter) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Destolo", "C:\\Destolo"},
      {"Français €",
       "Fran\xE7"
       "ais \x80"},
      {"Łódź", nullptr},  // no near letter stands in: "L" is not "Ł"
      {"Пользователь", nullptr},
  };
  for (auto& [text, spelled] : cases) {
    std::string ansi;
    EXPECT_EQ(native::UnicodeToAnsi(text, ansi), spelled != nullptr) << text;
    if (spelled) {
      EXPECT_EQ(ansi, spelled);
      EXPECT_EQ(native::AnsiToUnicode(ansi), text);
    }
  }
}

TEST(CodePage, NameOutsideTheCodePageHasAShortNameThatTheAnsiCallsReach) {
  const std::string folder = testfiles::FreshFolder();
  const std::string sound = folder + "Звуки\\будильник.wav";
  testfiles::Write(sound, "RIFF");

  std::string ansi;
  EXPECT_FALSE(native::UnicodeToAnsi(sound, ansi));
  ASSERT_TRUE(AnsiPath(sound, ansi));
  EXPECT_EQ(native::AnsiToUnicode(ansi), native::ShortPathName(sound)) << "by its short name";
  EXPECT_TRUE(native::FileExists(ansi));
  EXPECT_EQ(testfiles::Read(native::AnsiToUnicode(ansi)), "RIFF");
  const std::string soundsFolder = ansi.substr(0, ansi.find_last_of('\\') + 1);
  EXPECT_EQ(native::FindFiles(soundsFolder + "*.wav"), std::vector<std::string>{"?????????.wav"})
      << "a listing spells the letters the code page lacks as '?'";

  EXPECT_EQ(native::ShortPathName(folder + "Звуки\\gone.wav"), "");
  EXPECT_FALSE(AnsiPath(folder + "Звуки\\gone.wav", ansi));
}

}  // namespace
