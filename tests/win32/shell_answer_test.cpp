// The shell's answer to a launch comes to the utility window as a posted
// message carrying the launch's record. Any program of the same user can post
// that message with any value ("PostMessage": no check of the sender, UIPI
// aside), so only a record of a launch that has answered, once, is taken.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/native.h"
#include "platform/win32/backend_win32.h"

namespace {

using native::win32::kLaunchAnswered;
using native::win32::Utility;

// Runs this thread's messages until done() or timeoutMs; the values of the
// answers that reach the utility window are noted.
template <class Done>
std::vector<LPARAM> PumpUntil(Done done, DWORD timeoutMs) {
  std::vector<LPARAM> answers;
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < timeoutMs) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.hwnd == Utility() && msg.message == kLaunchAnswered) answers.push_back(msg.lParam);
      DispatchMessageA(&msg);
    }
  }
  return answers;
}

class ShellAnswer : public ::testing::Test {
 protected:
  void SetUp() override { native::Startup(); }
  void TearDown() override { native::Shutdown(); }
};

TEST_F(ShellAnswer, OnlyALaunchsOwnRecordIsTakenAndOnlyOnce) {
  int calls = 0;
  uint32_t told = 0;
  // A file that is not there: the shell refuses it at once, and with
  // SEE_MASK_FLAG_NO_UI shows no box of its own that would hold this thread.
  native::ShellLaunch(nullptr, "open", "C:\\destolo-no-such-folder\\none.exe", nullptr, "C:\\",
                      native::kShowNormal, [&](uint32_t error) {
                        ++calls;
                        told = error;
                      });
  // Values no launch of ours carries, posted before the real answer: a
  // small number, a pointer to the stack, one to a heap block of another kind.
  int onStack = 0;
  auto* onHeap = new char[64]();
  const std::vector<LPARAM> bogus{1, reinterpret_cast<LPARAM>(&onStack),
                                  reinterpret_cast<LPARAM>(onHeap)};
  for (LPARAM value : bogus) ASSERT_TRUE(PostMessageA(Utility(), kLaunchAnswered, 0, value));
  std::vector<LPARAM> answers = PumpUntil([&] { return calls > 0; }, 20000);
  ASSERT_EQ(calls, 1) << "the launch was not answered";
  EXPECT_NE(told, 0u) << "a missing file was started";
  answers.erase(std::remove_if(answers.begin(), answers.end(),
                               [&](LPARAM value) {
                                 return std::find(bogus.begin(), bogus.end(), value) != bogus.end();
                               }),
                answers.end());
  ASSERT_EQ(answers.size(), 1u) << "the launch's own answer";
  const LPARAM record = answers[0];

  // The same record again, as another program could replay it: ignored,
  // though the block it named may be gone or reused.
  ASSERT_TRUE(PostMessageA(Utility(), kLaunchAnswered, 0, record));
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(onStack, 0);
  delete[] onHeap;
}

}  // namespace
