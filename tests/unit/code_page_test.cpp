// The ANSI code page and short names as the program relies on them, and the
// path functions in it. The same cases run on the simulated backend and,
// under Wine, on the Windows one, so the sim's model cannot drift from
// Windows. A case belongs to a code page: the sim takes each in turn, a
// Windows process runs those of the one it started with (1252 here, 932
// under LANG=ja_JP.UTF-8, UTF-8 under LANG=hi_IN.UTF-8).
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

#include "platform/native.h"
#include "platform/sysutils.h"
#include "tests/support/language_file.h"
#include "tests/support/test_files.h"

namespace {

// Each test on a backend of its own: the sim's code page and names start afresh.
class CodePage : public ::testing::Test {
 protected:
  void SetUp() override { testfiles::FreshFolder(); }
  void TearDown() override { native::Shutdown(); }
};
using PathFunctions = CodePage;

// Runs check on each case whose code page the backend has now or can take;
// how many ran.
template <class Cases, class Check>
int UnderTheirCodePages(const Cases& cases, Check check) {
  int ran = 0;
  for (const auto& c : cases) {
    if (!testfiles::UseCodePage(c.codePage)) continue;
    check(c);
    ++ran;
  }
  testfiles::FreshFolder();  // the backend's own code page again
  return ran;
}

struct SpellingCase {
  int codePage;
  const char* text;     // Unicode
  const char* spelled;  // in the code page; null: it lacks a letter
};

TEST_F(CodePage, UnicodeHasAnAnsiSpellingOnlyWhenTheCodePageHasEveryLetter) {
  const SpellingCase cases[] = {
      {1252, "C:\\Destolo", "C:\\Destolo"},
      {1252, "Français €",
       "Fran\xE7"
       "ais \x80"},
      {1252, "Łódź", nullptr},  // no near letter stands in: "L" is not "Ł"
      {1252, "Пользователь", nullptr},
      {1252, "時刻表", nullptr},
      // Microsoft's "Code Page 932" table: double-byte letters, some with the
      // trail byte 0x5C, and single-byte half-width katakana.
      {932, "C:\\時刻表\\ソ能", "C:\\\x8E\x9E\x8D\x8F\x95\\\\\x83\\\x94\\"},
      {932, "ｿﾉ", "\xBF\xC9"},
      {932, "José", nullptr},
      // UTF-8 spells every letter.
      {65001, "Łódź Пользователь", "Łódź Пользователь"},
      {65001, "C:\\時刻表\\", "C:\\時刻表\\"},
  };
  const int ran = UnderTheirCodePages(cases, [](const SpellingCase& c) {
    std::string ansi;
    EXPECT_EQ(native::UnicodeToAnsi(Utf8(c.text), ansi), c.spelled != nullptr) << c.text;
    if (c.spelled) {
      EXPECT_EQ(ansi, c.spelled) << c.text;
      EXPECT_EQ(native::AnsiToUnicode(ansi), Utf8(c.text));
    }
  });
  EXPECT_GT(ran, 0) << "no case is of this process's code page";
}

// ---- language files

struct ProfileTextCase {
  int codePage;
  const char* text;     // Unicode
  const char* spelled;  // in the code page
};

// A language file in UTF-16 with its byte order mark reads as Unicode under
// every code page, and an ANSI call gets the code page's spelling of each
// value, UTF-8 included ("GetPrivateProfileString", "WritePrivateProfileString":
// a file created with Unicode characters is Unicode); a file written in the
// code page reads as its bytes.
TEST_F(CodePage, AUnicodeLanguageFileReadsInEveryCodePageAndACodePageOneInItsOwn) {
  const ProfileTextCase cases[] = {
      {1252, "Redémarrer", "Red\xE9marrer"},
      {1252, "Ton wählen «Prüfen» €",
       "Ton w\xE4hlen \xABPr\xFC"
       "fen\xBB \x80"},
      // Trail bytes 0x5C, the code of '\\', and a half-width katakana.
      {932, "時刻表 ソ能 ｿ", "\x8E\x9E\x8D\x8F\x95\\ \x83\\\x94\\ \xBF"},
      {65001, "Arrêter 時刻表 Звуки", "Arrêter 時刻表 Звуки"},
  };
  const int ran = UnderTheirCodePages(cases, [](const ProfileTextCase& c) {
    SCOPED_TRACE(std::string(c.text) + " in code page " + std::to_string(c.codePage));
    const std::string folder = testfiles::FreshFolder();
    ASSERT_TRUE(testfiles::UseCodePage(c.codePage));
    const std::string section = "[Form1]\r\n", key = "CheckBoxRestart=";
    testfiles::Write(folder + "Unicode.ini", Utf16File(section + key + c.text + "\r\n"));
    testfiles::Write(folder + "CodePage.ini", section + key + c.spelled + "\r\n");
    for (const char* name : {"Unicode.ini", "CodePage.ini"}) {
      std::string path;
      ASSERT_TRUE(native::UnicodeToAnsi(Utf8(folder + name), path));
      EXPECT_EQ(native::IniRead(path, "Form1", "CheckBoxRestart", "Not Found"), c.spelled) << name;
      EXPECT_EQ(native::IniRead(path, "FORM1", "Missing", "Not Found"), "Not Found") << name;
    }
  });
  EXPECT_GT(ran, 0) << "no case is of this process's code page";
}

// ---- path functions

struct PathCase {
  int codePage;
  const char* path;  // in the code page
  const char *folder, *name, *extension, *withBackslash, *withoutBackslash;
};

// 表 is 0x95 0x5C in code page 932, ソ 0x83 0x5C, 能 0x94 0x5C.
#define JIKOKUHYOU "\x8E\x9E\x8D\x8F\x95\\"
#define SO "\x83\\"
#define NOU "\x94\\"

const PathCase kPathCases[] = {
    {932, "C:\\" JIKOKUHYOU "\\", "C:\\" JIKOKUHYOU "\\", "", "", "C:\\" JIKOKUHYOU "\\",
     "C:\\" JIKOKUHYOU},
    {932, "C:\\" JIKOKUHYOU, "C:\\", JIKOKUHYOU, "", "C:\\" JIKOKUHYOU "\\", "C:\\" JIKOKUHYOU},
    {932, "C:\\" JIKOKUHYOU "\\opzioni.ini", "C:\\" JIKOKUHYOU "\\", "opzioni.ini", ".ini",
     "C:\\" JIKOKUHYOU "\\opzioni.ini\\", "C:\\" JIKOKUHYOU "\\opzioni.ini"},
    {932, "D:\\Media.d\\" SO "\\" NOU, "D:\\Media.d\\" SO "\\", NOU, "",
     "D:\\Media.d\\" SO "\\" NOU "\\", "D:\\Media.d\\" SO "\\" NOU},
    {932, SO "\\" NOU ".wav", SO "\\", NOU ".wav", ".wav", SO "\\" NOU ".wav\\",
     SO "\\" NOU ".wav"},
    {932, NOU, "", NOU, "", NOU "\\", NOU},
    {932, "C:" NOU ".mp3", "C:", NOU ".mp3", ".mp3", "C:" NOU ".mp3\\", "C:" NOU ".mp3"},
    {932, "C:\\", "C:\\", "", "", "C:\\", "C:\\"},
    // In 1252, 0xE9 is "é", no lead byte: the separator after it counts.
    {1252, "C:\\Jos\xE9\\", "C:\\Jos\xE9\\", "", "", "C:\\Jos\xE9\\", "C:\\Jos\xE9"},
    {1252, "C:\\Media\\bell.mp3", "C:\\Media\\", "bell.mp3", ".mp3", "C:\\Media\\bell.mp3\\",
     "C:\\Media\\bell.mp3"},
    {1252, "C:/Media.d/bell", "C:/Media.d/", "bell", "", "C:/Media.d/bell\\", "C:/Media.d/bell"},
    {1252, "C:\\", "C:\\", "", "", "C:\\", "C:\\"},
};

#undef JIKOKUHYOU
#undef SO
#undef NOU

TEST_F(PathFunctions, StepOverDoubleByteLettersInEveryCodePage) {
  const int ran = UnderTheirCodePages(kPathCases, [](const PathCase& c) {
    const std::string path = c.path;
    SCOPED_TRACE(native::AnsiToUnicode(path).Bytes() + " in code page " +
                 std::to_string(c.codePage));
    EXPECT_EQ(ExtractFilePath(path), c.folder);
    EXPECT_EQ(ExtractFileName(path), c.name);
    EXPECT_EQ(ExtractFileExt(path), c.extension);
    EXPECT_EQ(IncludeTrailingBackslash(path), c.withBackslash);
    EXPECT_EQ(ExcludeTrailingBackslash(path), c.withoutBackslash);
  });
  EXPECT_GT(ran, 0) << "no case is of this process's code page";
}

// Code-page text and Unicode text are of two types: a path of one kind handed
// to a function of the other does not compile.
static_assert(!std::is_convertible_v<Utf8, std::string>);
static_assert(!std::is_convertible_v<std::string, Utf8>);
static_assert(!std::is_invocable_v<decltype(&ExtractFilePath), const Utf8&>);
static_assert(!std::is_invocable_v<decltype(&IncludeTrailingBackslash), const Utf8&>);
static_assert(!std::is_invocable_v<decltype(&native::FileExists), const Utf8&>);
static_assert(!std::is_invocable_v<decltype(&ExtractUnicodeFilePath), const std::string&>);
static_assert(!std::is_invocable_v<decltype(&native::IdentifyFolder), const std::string&,
                                   native::FolderIdentity&>);
static_assert(!std::is_invocable_v<decltype(&native::FindFiles), const std::string&>);
static_assert(
    !std::is_invocable_v<decltype(&native::UnicodeToAnsi), const std::string&, std::string&>);
static_assert(std::is_invocable_v<decltype(&ExtractUnicodeFilePath), const Utf8&>);

// A Unicode path is cut at its last separator whatever the code page: no byte
// of a letter outside ASCII is below 0x80 in UTF-8. Each case in each code
// page the backend takes.
TEST_F(PathFunctions, UnicodePathsAreCutAtTheirLastSeparatorInEveryCodePage) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\ツール\\目覚まし時計\\Destolo.exe", "C:\\ツール\\目覚まし時計\\"},
      {"C:\\工具\\钟\\Destolo.exe", "C:\\工具\\钟\\"},
      {"C:\\도구\\자명종\\", "C:\\도구\\자명종\\"},
      {"\\\\SERVER\\時刻表/Destolo.exe", "\\\\SERVER\\時刻表/"},
      {"C:\\Destolo.exe", "C:\\"},
      {"Destolo.exe", ""},
  };
  int ran = 0;
  for (int codePage : {1252, 932, 936, 949, 950}) {
    if (!testfiles::UseCodePage(codePage)) continue;
    ++ran;
    for (auto [path, folder] : cases) {
      EXPECT_EQ(ExtractUnicodeFilePath(Utf8(path)), Utf8(folder))
          << path << " in code page " << codePage;
    }
  }
  EXPECT_GT(ran, 0);
}

TEST_F(CodePage, NameOutsideTheCodePageHasAShortNameThatTheAnsiCallsReach) {
  const Utf8 folder(testfiles::FreshFolder());
  const Utf8 sound = folder + "Звуки\\будильник.wav";
  testfiles::Write(sound.Bytes(), "RIFF");

  std::string ansi;
  EXPECT_FALSE(native::UnicodeToAnsi(sound, ansi));
  ASSERT_TRUE(AnsiPath(sound, ansi));
  EXPECT_EQ(native::AnsiToUnicode(ansi), native::ShortPathName(sound)) << "by its short name";
  EXPECT_TRUE(native::FileExists(ansi));
  EXPECT_EQ(testfiles::Read(native::AnsiToUnicode(ansi).Bytes()), "RIFF");
  const std::string soundsFolder = ansi.substr(0, ansi.find_last_of('\\') + 1);
  EXPECT_EQ(native::FindFiles(native::AnsiToUnicode(soundsFolder + "*.wav")),
            std::vector<Utf8>{"будильник.wav"})
      << "the wide listing gives the name as it is, found by its short folder name";

  EXPECT_EQ(native::ShortPathName(folder + "Звуки\\gone.wav"), Utf8());
  EXPECT_FALSE(AnsiPath(folder + "Звуки\\gone.wav", ansi));
}

}  // namespace
