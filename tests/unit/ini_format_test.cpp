// The profile (INI) format the options and language files rely on. The same
// cases run against the simulated reader/writer and, under Wine, against the
// Windows profile API, so the two cannot drift apart.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/inifiles.h"
#include "platform/native.h"
#include "tests/support/test_files.h"

namespace {

struct ReadCase {
  const char* name;
  std::optional<std::string> file;  // none: no file at all
  const char* section;
  const char* key;
  std::string expected;
};

const ReadCase kReads[] = {
    {"MissingFile", std::nullopt, "Destolo", "Language", "DEFAULT"},
    {"MissingSection", "[Other]\r\nLanguage=Deutsch\r\n", "Destolo", "Language", "DEFAULT"},
    {"MissingKey", "[Destolo]\r\nSound file=a.wav\r\n", "Destolo", "Language", "DEFAULT"},
    {"EmptyValueIsNotTheDefault", "[Destolo]\r\nLanguage=\r\n", "Destolo", "Language", ""},
    {"NamesMatchWhateverTheirCase", "[destolo]\r\nlanguage=Deutsch\r\n", "Destolo", "Language",
     "Deutsch"},
    {"BlanksTrimmed", "[Destolo]\r\nLanguage=   Deutsch  \r\n", "Destolo", "Language", "Deutsch"},
    {"DoubleQuotesDropped", "[Destolo]\r\nLanguage=\"Deutsch\"\r\n", "Destolo", "Language",
     "Deutsch"},
    {"SingleQuotesDropped", "[Destolo]\r\nLanguage='Deutsch'\r\n", "Destolo", "Language",
     "Deutsch"},
    {"BlanksInsideKept", "[Destolo]\r\nSound file=C:\\My Music\\a b.wav\r\n", "Destolo",
     "Sound file", "C:\\My Music\\a b.wav"},
    {"LongValueCutTo2047", "[Destolo]\r\nSound file=" + std::string(3000, 'x') + "\r\n",
     "Destolo", "Sound file", std::string(2047, 'x')},
};

class IniFormat : public ::testing::Test {
 protected:
  void SetUp() override { path_ = testfiles::FreshFolder() + "opzioni.ini"; }
  void TearDown() override { native::Shutdown(); }
  std::string path_;
};

class IniRead : public IniFormat, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, GivesTheValueOrTheDefault) {
  const ReadCase& c = GetParam();
  if (c.file) testfiles::Write(path_, *c.file);
  EXPECT_EQ(TIniFile(path_).ReadString(c.section, c.key, "DEFAULT"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(IniFormat, IniRead, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFormat, WriteCreatesFileSectionAndKey) {
  TIniFile ini(path_);
  ini.WriteString("Destolo", "Sound file", "");
  EXPECT_EQ(testfiles::Read(path_), "[Destolo]\r\nSound file=\r\n");
  EXPECT_EQ(ini.ReadString("Destolo", "Sound file", "DEFAULT"), "");
}

TEST_F(IniFormat, WriteReplacesItsKeyAndKeepsEveryOtherLine) {
  // No blank line here: Wine's profile writer drops them, Windows' keeps them.
  const std::string before =
      "; written by hand\r\n[Other]\r\nLanguage=Nope\r\n[Destolo]\r\nLanguage=English\r\n"
      "Sound file=old.wav\r\nSoftware file=run.exe\r\n";
  testfiles::Write(path_, before);
  TIniFile ini(path_);
  ini.WriteString("Destolo", "Sound file", "new.wav");
  ini.WriteString("Destolo", "Language", "Deutsch");
  EXPECT_EQ(testfiles::Read(path_),
            "; written by hand\r\n[Other]\r\nLanguage=Nope\r\n[Destolo]\r\nLanguage=Deutsch\r\n"
            "Sound file=new.wav\r\nSoftware file=run.exe\r\n");
  EXPECT_EQ(ini.ReadString("Other", "Language", ""), "Nope");
}

TEST_F(IniFormat, WriteAddsAMissingKeyToItsSection) {
  testfiles::Write(path_, "[Destolo]\r\nLanguage=English\r\n[Other]\r\nx=1\r\n");
  TIniFile(path_).WriteString("Destolo", "Software file", "C:\\run.exe");
  EXPECT_EQ(TIniFile(path_).ReadString("Destolo", "Software file", ""), "C:\\run.exe");
  EXPECT_EQ(TIniFile(path_).ReadString("Other", "x", ""), "1");
  EXPECT_EQ(TIniFile(path_).ReadString("Destolo", "Language", ""), "English");
}

TEST_F(IniFormat, RefusedWriteRaisesWithThePath) {
  // A folder that is not there refuses the write on every system; a read-only
  // file does too, but not for an administrator under Wine.
  path_ = testfiles::FreshFolder() + "missing\\opzioni.ini";
  TIniFile ini(path_);
  try {
    ini.WriteString("Destolo", "Sound file", "new.wav");
    FAIL() << "the write went through";
  } catch (const EIniFileException& error) {
    EXPECT_EQ(error.Message(), "Unable to write to " + path_);
  }
  EXPECT_EQ(ini.ReadString("Destolo", "Sound file", "none"), "none");
}

}  // namespace
