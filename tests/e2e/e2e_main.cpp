// Runs the end-to-end tests against the exe under test (see ExeUnderTest),
// and makes a crash of a program under test a failure of the test that
// started it, named as a crash.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  e2e::AppUnderTest::onCrash = [](const std::string& description) { ADD_FAILURE() << description; };
  std::printf("exe under test: %s\n", e2e::ExeUnderTest().c_str());
  return RUN_ALL_TESTS();
}
