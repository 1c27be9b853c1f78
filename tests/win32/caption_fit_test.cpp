// Every caption of every shipped language fits its control at the designed
// size, measured with the window's real font ("MS Sans Serif", 8 pt at 96
// pixels per inch) as Windows draws it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/native.h"

namespace {

struct Caption {
  const char* key;
  int width;  // the control's designed width; a label's room to grow into
  int frame;  // pixels the control keeps for itself: check glyph, button edge, group indent
  bool bold;
  bool padded;  // shown with one blank on each side
};

const Caption kCaptions[] = {
    {"GroupBoxAlarmClockCaption", 213, 16, true, true},
    // Labels grow with their caption: up to the next label, or the group's edge.
    {"LabelTime", 136 - 32, 4, false, false},
    {"LabelAlarm", 213 - 136, 8, false, false},
    {"GroupBoxOptionCaption", 213, 16, true, true},
    {"ButtonSound", 89, 8, false, false},
    {"ButtonSoftware", 89, 8, false, false},
    {"CheckBoxAlarm", 104, 18, false, false},
    {"CheckBoxSoftware", 97, 18, false, false},
    {"CheckBoxShutdown", 104, 18, false, false},
    {"CheckBoxRestart", 97, 18, false, false},
};

std::string LangFolder() {
  std::string folder = std::string("Z:") + DESTOLO_LANG_DIR;
  for (char& c : folder) {
    if (c == '/') c = '\\';
  }
  return folder + "\\";
}

int TextWidth(HDC dc, bool bold, const std::string& text) {
  HFONT font = CreateFontA(-11, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  return size.cx;
}

TEST(CaptionFit, EveryShippedCaptionFitsItsControl) {
  const std::vector<std::string> files = native::FindFiles(LangFolder() + "*.ini");
  ASSERT_GE(files.size(), 5u);
  HDC dc = CreateCompatibleDC(nullptr);
  for (const std::string& file : files) {
    for (const Caption& caption : kCaptions) {
      char value[256];
      GetPrivateProfileStringA("Form1", caption.key, "", value, sizeof value,
                               (LangFolder() + file).c_str());
      std::string text = caption.padded ? " " + std::string(value) + " " : value;
      EXPECT_LE(TextWidth(dc, caption.bold, text), caption.width - caption.frame)
          << file << " " << caption.key << " \"" << text << "\"";
    }
  }
  DeleteDC(dc);
}

}  // namespace
