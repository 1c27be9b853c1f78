// Waits the end-to-end tests share, as assertions of the test that waits.
#pragma once

#include <gtest/gtest.h>

#include "tests/e2e/driver.h"

namespace e2e {

// Waits until the program has shown its window, with no message box open.
inline void WaitShownQuietly(const AppUnderTest& app) {
  ASSERT_TRUE(WaitFor(
      [&] { return IsWindowVisible(app.MainWindow()) || !MessageBoxes(app.Pid()).empty(); }, 10000))
      << "the main window never showed";
  ASSERT_TRUE(MessageBoxes(app.Pid()).empty())
      << "unexpected box: " << MessageBoxText(MessageBoxes(app.Pid())[0]);
}

}  // namespace e2e
