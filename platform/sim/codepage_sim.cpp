// The headless backend's ANSI code page: Windows-1252, the Western European
// one, as on a Western Windows. Unicode texts are UTF-8.
#include "platform/sim/backend_sim.h"

namespace {

// The letters of bytes 0x80 to 0x9F; the five bytes with none stand for the
// control characters of the same number, as MultiByteToWideChar makes them.
const char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t FromByte(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

// The byte of a letter, or -1 when the code page lacks it.
int ToByte(char32_t letter) {
  if (letter < 0x80 || (letter >= 0xA0 && letter <= 0xFF)) return static_cast<int>(letter);
  for (int at = 0; at < 32; ++at) {
    if (kHigh[at] == letter) return 0x80 + at;
  }
  return -1;
}

}  // namespace

namespace sim::detail {

std::u32string Letters(const std::string& utf8) {
  std::u32string letters;
  for (size_t at = 0; at < utf8.size();) {
    const unsigned char lead = utf8[at];
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t letter = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra && at + i < utf8.size(); ++i)
      letter = (letter << 6) | (utf8[at + i] & 0x3F);
    letters += letter;
    at += extra + 1;
  }
  return letters;
}

std::string Utf8(const std::u32string& letters) {
  std::string utf8;
  for (char32_t letter : letters) {
    if (letter < 0x80) {
      utf8 += static_cast<char>(letter);
    } else if (letter < 0x800) {
      utf8 += static_cast<char>(0xC0 | (letter >> 6));
      utf8 += static_cast<char>(0x80 | (letter & 0x3F));
    } else if (letter < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (letter >> 12));
      utf8 += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (letter & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (letter >> 18));
      utf8 += static_cast<char>(0x80 | ((letter >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (letter & 0x3F));
    }
  }
  return utf8;
}

std::string AnsiWithQuestionMarks(const std::string& unicode) {
  std::string ansi;
  for (char32_t letter : Letters(unicode)) {
    int byte = ToByte(letter);
    ansi += static_cast<char>(byte < 0 ? '?' : byte);
  }
  return ansi;
}

}  // namespace sim::detail

namespace native {

bool UnicodeToAnsi(const std::string& text, std::string& ansi) {
  ansi = sim::detail::AnsiWithQuestionMarks(text);
  for (char32_t letter : sim::detail::Letters(text)) {
    if (ToByte(letter) < 0) return false;
  }
  return true;
}

std::string AnsiToUnicode(const std::string& ansi) {
  std::u32string letters;
  for (char byte : ansi) letters += FromByte(static_cast<unsigned char>(byte));
  return sim::detail::Utf8(letters);
}

}  // namespace native
