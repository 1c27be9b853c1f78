// Every caption of every shipped language fits its control at the designed
// size, measured with the window's real font ("MS Sans Serif", 8 pt at 96
// pixels per inch) as Windows draws it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/form_design.h"
#include "lang/language_keys.h"
#include "platform/native.h"

namespace {

bool IsGroup(std::string_view name) { return name.starts_with("gb"); }  // bold, padded

const design::ControlRow& DesignOf(std::string_view name) {
  for (const design::ControlRow& row : design::Controls()) {
    if (name == row.name) return row;
  }
  throw std::runtime_error("no control " + std::string(name));
}

// The width a caption may take. A label grows with its caption, up to the
// next control on its line less a gap of 4, or up to its group's edge less
// 8; any other control keeps its designed width less what it needs for
// itself, known by the type prefix of its name: group indent, button edge,
// check glyph.
int Room(const design::ControlRow& row) {
  const std::string_view name = row.name;
  if (name.starts_with("lb")) {
    int right = DesignOf(row.parent).bounds.width - 8;
    for (const design::ControlRow& other : design::Controls()) {
      if (other.parent && std::string_view(other.parent) == row.parent &&
          other.bounds.top == row.bounds.top && other.bounds.left > row.bounds.left) {
        right = std::min(right, other.bounds.left - 4);
      }
    }
    return right - row.bounds.left;
  }
  const std::pair<const char*, int> frames[] = {{"gb", 16}, {"btn", 8}, {"cb", 18}};
  for (auto [prefix, frame] : frames) {
    if (name.starts_with(prefix)) return row.bounds.width - frame;
  }
  throw std::runtime_error("no frame for " + std::string(name));
}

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
    for (const LanguageKey& entry : kLanguageKeys) {
      if (std::string_view(entry.section) != "Form1") continue;  // not the tray menu or a message
      char value[256];
      GetPrivateProfileStringA(entry.section, entry.key, "", value, sizeof value,
                               (LangFolder() + file).c_str());
      const bool group = IsGroup(entry.component);
      const std::string text = group ? " " + std::string(value) + " " : value;
      EXPECT_LE(TextWidth(dc, group, text), Room(DesignOf(entry.component)))
          << file << " " << entry.key << " \"" << text << "\"";
    }
  }
  DeleteDC(dc);
}

}  // namespace
