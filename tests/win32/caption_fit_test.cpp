// Every caption of every shipped language fits its control at the designed
// size, at every pixel density from 100 to 200 %, measured with the window's
// real font as Windows draws it.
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

// The right edge a control may grow to: the next control on its line, or its
// group's edge, less a gap of 4.
int RightLimit(const design::ControlRow& row) {
  int right = DesignOf(row.parent).bounds.width - 4;
  for (const design::ControlRow& other : design::Controls()) {
    const bool sameLine = other.bounds.top < row.bounds.top + row.bounds.height &&
                          row.bounds.top < other.bounds.top + other.bounds.height;
    if (other.parent && std::string_view(other.parent) == row.parent && sameLine &&
        other.bounds.left >= row.bounds.left + row.bounds.width) {
      right = std::min(right, other.bounds.left - 4);
    }
  }
  return right;
}

// The width a caption may take. A label grows with its caption, up to the
// next control on its line less a gap of 4, or up to its group's edge less
// 8; a button or check box may grow as far, less what it needs for itself
// (its edges, its box); a group box keeps its width, less its indent.
int Room(const design::ControlRow& row) {
  const std::string_view name = row.name;
  if (name.starts_with("gb")) return row.bounds.width - 16;
  if (name.starts_with("lb"))
    return std::min(RightLimit(row), DesignOf(row.parent).bounds.width - 8) - row.bounds.left;
  const int widest =
      std::max(row.bounds.left + row.bounds.width, RightLimit(row)) - row.bounds.left;
  if (name.starts_with("btn")) return widest - 8;
  if (name.starts_with("cb")) return widest - 18;
  throw std::runtime_error("no frame for " + std::string(name));
}

std::string LangFolder() {
  std::string folder = std::string("Z:") + DESTOLO_LANG_DIR;
  for (char& c : folder) {
    if (c == '/') c = '\\';
  }
  return folder + "\\";
}

int TextWidth(HDC dc, int dpi, bool bold, const std::string& text) {
  const native::WindowSpec& window = design::Window();
  HFONT font = CreateFontA(-MulDiv(window.fontHeight, dpi, 96), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL,
                           FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, window.fontName.c_str());
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  return size.cx;
}

TEST(CaptionFit, EveryShippedCaptionFitsItsControlAtEveryDensity) {
  const std::vector<Utf8> files = native::FindFiles(native::AnsiToUnicode(LangFolder() + "*.ini"));
  ASSERT_GE(files.size(), 5u);
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Utf8& name : files) {
    const std::string& file = name.Bytes();  // the shipped files have ASCII names
    for (const LanguageKey& entry : kLanguageKeys) {
      if (std::string_view(entry.section) != "Form1") continue;  // not the tray menu or a message
      char value[256];
      GetPrivateProfileStringA(entry.section, entry.key, "", value, sizeof value,
                               (LangFolder() + file).c_str());
      const bool group = IsGroup(entry.component);
      const std::string text = group ? " " + std::string(value) + " " : value;
      const int room = Room(DesignOf(entry.component));
      for (int dpi : {96, 120, 144, 192}) {
        EXPECT_LE(TextWidth(dc, dpi, group, text), MulDiv(room, dpi, 96))
            << file << " " << entry.key << " \"" << text << "\" at " << dpi;
      }
    }
  }
  DeleteDC(dc);
}

}  // namespace
