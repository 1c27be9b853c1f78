// The alarm's notice on the simulated backend: each way to answer it, when
// its window is made, where it shows and at what density, the foreground it
// gets or the flashing it falls back on, a modal box open meanwhile, and its
// end with its owner.
#include "platform/notice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/sim/sim.h"

namespace {

const TNoticeTexts kTexts{"Destolo 2.1", "Alarm\n7:05", "Stop", "&Snooze"};

class NoticeTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
  void TearDown() override {
    notice.reset();
    Application->ReleaseForms();
    native::Shutdown();
  }

  // A window of the program at a place on the screen, hidden unless shown.
  static TForm* WindowAt(int left, int top, bool shown) {
    native::WindowSpec spec{};
    spec.name = "Form1";
    spec.left = left;
    spec.top = top;
    spec.width = 320;
    spec.height = 246;
    auto* form = new TForm(Application, spec);
    if (shown) form->Show();
    return form;
  }

  // A notice whose events note their name, and whether the notice was still
  // up when they ran.
  void MakeNotice(TComponent* owner = nullptr) {
    notice = std::make_unique<TNotice>(owner, "Notice");
    auto note = [this](const char* name) {
      return [this, name](TObject* sender) {
        EXPECT_EQ(sender, notice.get());
        events.push_back(name);
        if (notice->Showing() || sim::Notice()->shown) events.push_back("still up");
      };
    };
    notice->OnStop = note("stop");
    notice->OnSnooze = note("snooze");
  }

  static bool Inside(const native::Rect& r, const native::Rect& area) {
    return r.left >= area.left && r.top >= area.top && r.left + r.width <= area.left + area.width &&
           r.top + r.height <= area.top + area.height;
  }

  std::unique_ptr<TNotice> notice;
  std::vector<std::string> events;
};

struct AnswerCase {
  const char* name;
  std::function<bool()> answer;  // false: the user could not act
  const char* event;
};

bool Keys(std::initializer_list<sim::NoticeKey> keys) {
  for (sim::NoticeKey key : keys) {
    if (!sim::PressNoticeKey(key)) return false;
  }
  return true;
}

// Stop is the default: everything but Snooze itself and its access key stops.
TEST_F(NoticeTest, EachAnswerClosesTheNoticeThenRaisesItsEvent) {
  using K = sim::NoticeKey;
  const AnswerCase cases[] = {
      {"click Stop", [] { return sim::ClickNoticeButton(false); }, "stop"},
      {"click Snooze", [] { return sim::ClickNoticeButton(true); }, "snooze"},
      {"Enter", [] { return Keys({K::Enter}); }, "stop"},
      {"Space on Stop", [] { return Keys({K::Space}); }, "stop"},
      {"Esc", [] { return Keys({K::Escape}); }, "stop"},
      {"close button", [] { return Keys({K::CloseButton}); }, "stop"},
      {"Alt+F4", [] { return Keys({K::AltF4}); }, "stop"},
      {"Alt+S", [] { return Keys({K::AltAccessKey}); }, "snooze"},
      {"S alone", [] { return Keys({K::AccessKey}); }, "snooze"},
      {"Tab, Enter",
       [] {
         return Keys({K::Tab, K::Enter});
       },
       "snooze"},
      {"Tab, Space",
       [] {
         return Keys({K::Tab, K::Space});
       },
       "snooze"},
      {"Tab, Esc",
       [] {
         return Keys({K::Tab, K::Escape});
       },
       "stop"},
      {"Tab twice, Enter",
       [] {
         return Keys({K::Tab, K::Tab, K::Enter});
       },
       "stop"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    notice.reset();
    sim::Reset();
    events.clear();
    MakeNotice();
    notice->Show(kTexts, nullptr);
    ASSERT_EQ(sim::Notice()->focused, "btnStop");
    ASSERT_TRUE(c.answer());
    EXPECT_EQ(events, std::vector<std::string>{c.event});
    EXPECT_FALSE(notice->Showing());
    EXPECT_FALSE(sim::PressNoticeKey(sim::NoticeKey::Enter)) << "no second answer";
    EXPECT_EQ(events.size(), 1u);
  }
}

// An access key is the letter its '&' marks, in either case; "&&" marks none.
TEST_F(NoticeTest, AccessKeysFollowTheCaptions) {
  EXPECT_EQ(TNotice::AccessKey("&Snooze"), 'S');
  EXPECT_EQ(TNotice::AccessKey("Ri&manda"), 'm');
  EXPECT_EQ(TNotice::AccessKey("A && B"), 0);
  EXPECT_EQ(TNotice::AccessKey("A && &B"), 'B');
  EXPECT_EQ(TNotice::AccessKey("Stop&"), 0);

  MakeNotice();
  notice->Show({"Destolo 2.1", "Sveglia\n7:05", "&Ferma", "Ri&manda"}, nullptr);
  EXPECT_FALSE(notice->NativeCharacter('s')) << "the English key is no key here";
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(notice->NativeCharacter('M'));
  notice->Show({"Destolo 2.1", "Sveglia\n7:05", "&Ferma", "Ri&manda"}, nullptr);
  EXPECT_TRUE(notice->NativeCharacter('f'));
  EXPECT_EQ(events, (std::vector<std::string>{"snooze", "stop"}));
}

TEST_F(NoticeTest, HandlerMayShowItAgainCloseItOrFail) {
  MakeNotice();
  notice->OnSnooze = [this](TObject*) {
    notice->Show({"Destolo 2.1", "7:15", "Stop", "&Snooze"}, nullptr);
  };
  notice->OnStop = [this](TObject*) {
    notice->Close();
    throw std::runtime_error("The handler failed");
  };
  notice->Show(kTexts, nullptr);
  ASSERT_TRUE(sim::ClickNoticeButton(true));
  EXPECT_TRUE(notice->Showing());
  EXPECT_TRUE(sim::Notice()->shown);
  EXPECT_EQ(sim::Notice()->text, "7:15");
  EXPECT_EQ(sim::Notice()->focused, "btnStop") << "each showing starts on Stop";

  ASSERT_TRUE(sim::PressNoticeKey(sim::NoticeKey::Escape));
  EXPECT_FALSE(sim::Notice()->shown);
  ASSERT_EQ(sim::Boxes().size(), 1u);
  EXPECT_EQ(sim::Boxes()[0].text, "The handler failed.");
  EXPECT_TRUE(sim::Boxes()[0].error);
}

TEST_F(NoticeTest, WindowIsMadeOnTheFirstShowOnly) {
  const sim::Holdings before = sim::Held();
  MakeNotice();
  EXPECT_EQ(sim::NoticesMade(), 0);
  EXPECT_FALSE(sim::Notice());
  EXPECT_EQ(sim::Held(), before);
  notice->Close();  // harmless before any Show
  EXPECT_EQ(sim::NoticesMade(), 0);

  notice->Show(kTexts, nullptr);
  notice->Show(kTexts, nullptr);
  notice->Close();
  notice->Show(kTexts, nullptr);
  EXPECT_EQ(sim::NoticesMade(), 1);
  EXPECT_GT(sim::Held().windows, before.windows);
  EXPECT_EQ(sim::Notice()->title, "Destolo 2.1");
  EXPECT_EQ(sim::Notice()->text, "Alarm\n7:05");
  EXPECT_EQ(sim::Notice()->stop, "Stop");
  EXPECT_EQ(sim::Notice()->snooze, "&Snooze");
}

struct PlaceCase {
  const char* name;
  int left, top;  // of the program's window; -1: no window
  bool shown;
  native::Rect work;
  int dpi;
};

// Two monitors side by side, each with a taskbar (Microsoft:
// "MonitorFromWindow", MONITOR_DEFAULTTONEAREST): the notice goes where the
// program's window is, hidden or not, at that monitor's density, wholly on
// its work area; without a window, on the primary.
TEST_F(NoticeTest, ShowsWhollyOnTheWindowsMonitorAtItsDensity) {
  const native::Rect primary{0, 0, 1920, 1040}, second{1920, 0, 1280, 964};
  const PlaceCase cases[] = {
      {"no window", -1, -1, false, primary, 96},
      {"hidden on the primary", 100, 100, false, primary, 96},
      {"hidden on the second", 2200, 300, false, second, 144},
      {"shown on the second", 2200, 300, true, second, 144},
      {"mostly off the second's far edge", 3100, 900, false, second, 144},
  };
  native::Size clientAt96{};
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    notice.reset();
    Application->ReleaseForms();
    sim::Reset();
    sim::SetMonitors({{1920, 1080, 96, 40}, {1280, 1024, 144, 60}});
    TForm* nearWindow = c.left < 0 ? nullptr : WindowAt(c.left, c.top, c.shown);
    MakeNotice();
    notice->Show({"Destolo 2.1", "Alarm went off at the time you set\n7:05", "Stop", "&Snooze"},
                 nearWindow);
    const sim::NoticeState state = *sim::Notice();
    EXPECT_TRUE(Inside(state.bounds, c.work));
    EXPECT_EQ(state.dpi, c.dpi);
    EXPECT_TRUE(state.textsWhole);
    if (c.dpi == 96) clientAt96 = state.client;
    if (c.dpi == 144) {  // scaled, not stretched: each length about half again
      EXPECT_NEAR(state.client.width, clientAt96.width * 3 / 2, 3);
      EXPECT_NEAR(state.client.height, clientAt96.height * 3 / 2, 3);
    }
  }
}

// A monitor unplugged while the notice shows on it, a scale changed: it comes
// back whole on a screen, laid out at the density there.
TEST_F(NoticeTest, FollowsItsScreen) {
  sim::SetMonitors({{1920, 1080, 96, 40}, {1280, 1024, 144, 60}});
  TForm* nearWindow = WindowAt(2200, 300, false);
  MakeNotice();
  notice->Show(kTexts, nearWindow);
  ASSERT_EQ(sim::Notice()->dpi, 144);

  sim::ChangeDisplays({{1920, 1080, 96, 40}});
  EXPECT_TRUE(Inside(sim::Notice()->bounds, {0, 0, 1920, 1040}));
  EXPECT_EQ(sim::Notice()->dpi, 96);
  EXPECT_TRUE(sim::Notice()->textsWhole);
  const native::Size at96 = sim::Notice()->client;

  sim::SetScale(0, 192);
  EXPECT_EQ(sim::Notice()->dpi, 192);
  EXPECT_TRUE(sim::Notice()->textsWhole);
  EXPECT_NEAR(sim::Notice()->client.width, 2 * at96.width, 3);
  EXPECT_TRUE(Inside(sim::Notice()->bounds, {0, 0, 1920, 1040}));
}

// Windows gives no foreground to a program in the background
// ("SetForegroundWindow"): the notice stays behind, top-most, and its
// taskbar button flashes until the user turns to it ("FLASHWINFO",
// FLASHW_TIMERNOFG); the keyboard reaches it only then.
TEST_F(NoticeTest, InTheBackgroundItFlashesUntilTheUserTurnsToIt) {
  MakeNotice();
  notice->Show(kTexts, nullptr);
  sim::NoticeState state = *sim::Notice();
  EXPECT_TRUE(state.foreground);
  EXPECT_FALSE(state.flashing) << "in the foreground already";
  notice->Close();

  sim::SwitchToAnotherProgram();
  notice->Show(kTexts, nullptr);
  state = *sim::Notice();
  EXPECT_TRUE(state.shown && state.topmost && state.taskbarButton);
  EXPECT_FALSE(state.foreground);
  EXPECT_TRUE(state.flashing);
  EXPECT_FALSE(sim::PressNoticeKey(sim::NoticeKey::Enter)) << "the keys go to the other program";

  ASSERT_TRUE(sim::SwitchToNotice());
  state = *sim::Notice();
  EXPECT_TRUE(state.foreground);
  EXPECT_FALSE(state.flashing);
  EXPECT_EQ(state.focused, "btnStop");
  ASSERT_TRUE(sim::PressNoticeKey(sim::NoticeKey::Enter));
  EXPECT_EQ(events, std::vector<std::string>{"stop"});

  sim::SwitchToAnotherProgram();
  notice->Show(kTexts, nullptr);
  ASSERT_TRUE(sim::Notice()->flashing);
  notice->Close();
  EXPECT_FALSE(sim::Notice()->flashing) << "no flashing once it is gone";
}

// A box the program shows disables its owner, the main window, and nothing
// else: the notice, owned by no window, is answered meanwhile.
TEST_F(NoticeTest, IsAnsweredWhileAModalBoxIsOpen) {
  WindowAt(100, 100, true);
  MakeNotice();
  notice->Show(kTexts, nullptr);
  int boxesOpenAtAnswer = -1;
  notice->OnSnooze = [&](TObject*) { boxesOpenAtAnswer = sim::OpenBoxes(); };
  bool clicked = false, keyed = false;
  sim::OnBox([&](const sim::Box&) {
    clicked = sim::ClickNoticeButton(true);
    notice->Show(kTexts, nullptr);
    keyed = sim::SwitchToNotice() && sim::PressNoticeKey(sim::NoticeKey::Escape);
  });
  Application->MessageBox("Unable to write to C:\\Destolo\\opzioni.ini");
  EXPECT_TRUE(clicked);
  EXPECT_EQ(boxesOpenAtAnswer, 1);
  EXPECT_TRUE(keyed);
  EXPECT_EQ(events, std::vector<std::string>{"stop"});
  EXPECT_FALSE(notice->Showing());
}

TEST_F(NoticeTest, GoesWithItsOwnerWithoutAnEvent) {
  const sim::Holdings before = sim::Held();
  TForm* owner = WindowAt(100, 100, true);
  MakeNotice(owner);
  TNotice* owned = notice.release();  // the owner releases it
  owned->OnStop = owned->OnSnooze = [&](TObject*) { events.push_back("event"); };
  owned->Show(kTexts, owner);
  ASSERT_TRUE(sim::Notice());
  delete owner;
  EXPECT_FALSE(sim::Notice());
  EXPECT_EQ(sim::Held(), before);
  EXPECT_TRUE(events.empty());
}

}  // namespace
