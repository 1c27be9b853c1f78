// A fresh simulated machine and a fresh run of the program for each test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/unit1.h"
#include "platform/sim/sim.h"

class ProgramTest : public ::testing::Test {
 protected:
  static constexpr const char* kFolder = "C:\\Destolo\\";
  static constexpr const char* kOptions = "C:\\Destolo\\opzioni.ini";

  void SetUp() override;
  void TearDown() override;

  // A language file with every key; each text is its key with a prefix, so a
  // test sees which file and which key a text came from.
  void InstallLanguage(const std::string& fileName, const std::string& prefix);
  // The options file with both paths set to files that exist.
  void StoreUsablePaths();

  void Start();  // as the program's entry does, without the message loop
  // Checks a box without running its reaction: the state the tick reads.
  static void ArmWithoutReaction(TCheckBox* box);
  // One tick of Timer1 at that time of day, the next time the clock shows it:
  // today when it is later than the clock, else the next day. The alarm fires
  // once for one minute.
  static void TickAt(int hour, int minute, int second);
  // The user types the alarm time into the two fields; leaving the minute
  // field then stores both.
  static void EnterTime(const std::string& hour, const std::string& minute);
  std::vector<std::string> BoxTexts() const;

  static const std::string kSound;    // an existing sound file
  static const std::string kProgram;  // an existing program
};
