// The window on every screen a laptop has: moved to a monitor at 120, 144
// or 192 pixels per inch it lays itself out again, every place and size the
// design's scaled, the widest running time whole and every caption in its
// room; back at 96 it has its first rectangles again. In a high-contrast
// scheme every caption is drawn in the scheme's colours.
// The same table runs on the simulated backend and, under Wine, on the
// Windows one.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/form_design.h"
#include "app/start_up.h"
#include "app/unit1.h"
#include "platform/sysutils.h"
#include "tests/support/test_files.h"
#include "tests/support/ui.h"

namespace {

using native::Rect;

std::string ShippedEnglish() {
#ifdef _WIN32
  std::ifstream file(std::string("Z:") + DESTOLO_LANG_DIR + "/English.ini", std::ios::binary);
#else
  std::ifstream file(std::string(DESTOLO_LANG_DIR) + "/English.ini", std::ios::binary);
#endif
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

int Scaled(int designed, int dpi) { return (designed * dpi + 48) / 96; }

TControl& ControlNamed(const char* name) {
  auto* control = dynamic_cast<TControl*>(Form1->FindComponent(name));
  if (!control) throw std::runtime_error(std::string("no control ") + name);
  return *control;
}

// Every control's rectangle, the window's client area under its own name.
std::map<std::string, Rect> AllBounds() {
  std::map<std::string, Rect> all{{"Form1", testui::BoundsOf(*Form1)}};
  for (const design::ControlRow& row : design::Controls()) {
    all[row.name] = testui::BoundsOf(ControlNamed(row.name));
  }
  return all;
}

// What a caption needs around it, by the kind of control: a group box
// indents its caption and pads it with a space each side, a button has its
// edges, a check box its box.
int Frame(std::string_view name, int dpi) {
  if (name.starts_with("gb")) return Scaled(16, dpi);
  if (name.starts_with("btn")) return Scaled(8, dpi);
  if (name.starts_with("cb")) return Scaled(18, dpi);
  return 0;
}

class Layout : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    testui::FreshMachine();
    const std::string folder = ProgramFolder();
    testfiles::Write(folder + "Lang\\English.ini", ShippedEnglish());
    testfiles::Write(folder + "opzioni.ini",
                     "[Destolo]\r\nLanguage=English\r\nSound file=C:\\none.wav\r\n"
                     "Software file=C:\\none.exe\r\n");
    Program = {};
    testui::OnBox();
  }
  void TearDown() override {
    testui::RestoreScheme();
    Application->ReleaseForms();
    native::ProcessMessages();
    native::Shutdown();
  }
  void Start() {
    ASSERT_TRUE(StartUp(MessageLoop::Skip));
    native::ProcessMessages();
  }
};

TEST_P(Layout, MovedToADensityTheDesignIsScaledAndEveryTextFits) {
  const int dpi = GetParam();
  Start();
  ASSERT_NE(Form1, nullptr);
  const std::map<std::string, Rect> first = AllBounds();

  testui::MoveToDensity(*Form1, dpi);
  const Rect client = testui::BoundsOf(*Form1);
  EXPECT_EQ(client.width, Scaled(213, dpi));
  EXPECT_EQ(client.height, Scaled(164, dpi));
  for (const design::ControlRow& row : design::Controls()) {
    SCOPED_TRACE(row.name);
    TControl& control = ControlNamed(row.name);
    const Rect r = testui::BoundsOf(control);
    const std::string_view name = row.name;
    EXPECT_EQ(r.left, Scaled(row.bounds.left, dpi));
    EXPECT_EQ(r.top, Scaled(row.bounds.top, dpi));
    EXPECT_EQ(r.height, Scaled(row.bounds.height, dpi));
    if (name.starts_with("lb")) {  // grown to its caption, if it must
      EXPECT_EQ(r.width, std::max(Scaled(row.bounds.width, dpi),
                                  testui::TextWidthIn(control, control.Caption())));
    } else if (name.starts_with("gb") || name == "MediaPlayer1") {
      EXPECT_EQ(r.width, Scaled(row.bounds.width, dpi));
    } else {  // widened only where its text needs it
      EXPECT_GE(r.width, Scaled(row.bounds.width, dpi));
    }
    if (name.starts_with("gb") || name.starts_with("btn") || name.starts_with("cb")) {
      const std::string caption =
          name.starts_with("gb") ? " " + control.Caption() + " " : control.Caption();
      EXPECT_LE(testui::TextWidthIn(control, caption), r.width - Frame(name, dpi))
          << "\"" << caption << "\"";
    }
  }

  // The widest running time shows whole.
  Form1->edtOrario->SetText("23:58:47");
  const testui::TextSpan span = testui::TextSpanOf(*Form1->edtOrario);
  EXPECT_LE(span.end, span.room);

  // Nothing that grew runs into a neighbour.
  for (TWinControl* group :
       {static_cast<TWinControl*>(Form1->gbDestolo), static_cast<TWinControl*>(Form1->gbOpzioni)}) {
    for (TControl* a : group->Controls()) {
      for (TControl* b : group->Controls()) {
        const Rect ra = testui::BoundsOf(*a), rb = testui::BoundsOf(*b);
        const bool apart = ra.left + ra.width <= rb.left || rb.left + rb.width <= ra.left ||
                           ra.top + ra.height <= rb.top || rb.top + rb.height <= ra.top;
        EXPECT_TRUE(a == b || apart) << a->Name() << " over " << b->Name();
      }
    }
  }

  testui::MoveToDensity(*Form1, 96);
  EXPECT_EQ(AllBounds(), first) << "back at 96 from " << dpi;
}

INSTANTIATE_TEST_SUITE_P(BothBackends, Layout, ::testing::Values(96, 120, 144, 192),
                         [](const auto& info) { return "At" + std::to_string(info.param); });

// Windows' "High Contrast Black" scheme: light text on a black face.
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kGreen = 0x3FF23F;

TEST_F(Layout, InAHighContrastSchemeEveryCaptionIsInTheSchemesColours) {
  testui::SetSchemeColor(native::SysColor::ButtonFace, kBlack);
  testui::SetSchemeColor(native::SysColor::ButtonText, kWhite);
  testui::SetSchemeColor(native::SysColor::Window, kBlack);
  testui::SetSchemeColor(native::SysColor::WindowText, kWhite);
  testui::SetSchemeColor(native::SysColor::GrayText, kGreen);
  Start();
  ASSERT_NE(Form1, nullptr);
  for (const design::ControlRow& row : design::Controls()) {
    const std::string_view name = row.name;
    if (name == "MediaPlayer1") continue;  // never shown
    SCOPED_TRACE(row.name);
    const testui::Drawn drawn = testui::DrawnColors(ControlNamed(row.name));
    if (name == "edtOrario") {  // the disabled clock display: the scheme's grey
      EXPECT_EQ(drawn.text, kGreen);
    } else {
      EXPECT_EQ(drawn.text, kWhite);
    }
    EXPECT_EQ(drawn.back, kBlack);
  }
}

}  // namespace
