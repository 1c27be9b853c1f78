// The headless backend's ANSI code page: Windows-1252, the Western European
// one, as on a Western Windows, or 932, the Japanese one, when a test chooses
// it. Unicode texts are UTF-8.
#include <cstdlib>

#include "platform/sim/backend_sim.h"

namespace {

// ---- 1252

// The letters of bytes 0x80 to 0x9F; the five bytes with none stand for the
// control characters of the same number, as MultiByteToWideChar makes them.
const char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t FromByte1252(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

int ToByte1252(char32_t letter) {
  if (letter < 0x80 || (letter >= 0xA0 && letter <= 0xFF)) return static_cast<int>(letter);
  for (int at = 0; at < 32; ++at) {
    if (kHigh[at] == letter) return 0x80 + at;
  }
  return -1;
}

// ---- 932, after Microsoft's "Code Page 932" table: ASCII, the half-width
// katakana 0xA1 to 0xDF, and double-byte letters whose lead byte is 0x81 to
// 0x9F or 0xE0 to 0xFC and whose trail byte is 0x40 to 0x7E or 0x80 to 0xFC,
// '\' (0x5C) included. Of the double-byte letters, the model knows these;
// a text with another counts as outside the code page.
const std::pair<char32_t, uint16_t> kDoubleBytes[] = {
    {U'時', 0x8E9E}, {U'刻', 0x8D8F}, {U'表', 0x955C}, {U'ソ', 0x835C}, {U'能', 0x945C},
    {U'十', 0x8F5C}, {U'予', 0x975C}, {U'日', 0x93FA}, {U'本', 0x967B}, {U'語', 0x8CEA},
    {U'音', 0x89B9}, {U'楽', 0x8A79}, {U'目', 0x96DA}, {U'覚', 0x8A6F}, {U'し', 0x82B5}};
// What MultiByteToWideChar gives for bytes that spell no letter: the code
// page's default Unicode letter, the katakana middle dot.
constexpr char32_t kDefault932 = 0x30FB;

bool IsLead932(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsTrail932(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// The bytes of a letter, one or two; empty when the code page lacks it.
std::string ToBytes932(char32_t letter) {
  if (letter < 0x80) return std::string(1, static_cast<char>(letter));
  if (letter >= 0xFF61 && letter <= 0xFF9F)
    return std::string(1, static_cast<char>(letter - 0xFEC0));
  for (auto [known, bytes] : kDoubleBytes) {
    if (known == letter) return {static_cast<char>(bytes >> 8), static_cast<char>(bytes & 0xFF)};
  }
  return "";
}

std::u32string FromBytes932(const std::string& ansi) {
  std::u32string letters;
  for (size_t at = 0; at < ansi.size(); ++at) {
    const unsigned char byte = ansi[at];
    if (byte < 0x80) {
      letters += byte;
    } else if (byte >= 0xA1 && byte <= 0xDF) {
      letters += char32_t(byte + 0xFEC0);
    } else if (IsLead932(byte) && at + 1 < ansi.size() && IsTrail932(ansi[at + 1])) {
      const uint16_t bytes =
          static_cast<uint16_t>(byte << 8 | static_cast<unsigned char>(ansi[++at]));
      char32_t letter = kDefault932;
      for (auto [known, spelled] : kDoubleBytes) {
        if (spelled == bytes) letter = known;
      }
      letters += letter;
    } else {
      letters += kDefault932;
    }
  }
  return letters;
}

bool Japanese() { return sim::detail::TheWorld().codePage == 932; }

// The bytes of a letter in the code page in use; empty when it lacks it.
std::string ToBytes(char32_t letter) {
  if (Japanese()) return ToBytes932(letter);
  const int byte = ToByte1252(letter);
  return byte < 0 ? "" : std::string(1, static_cast<char>(byte));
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
    const std::string bytes = ToBytes(letter);
    ansi += bytes.empty() ? "?" : bytes;
  }
  return ansi;
}

}  // namespace sim::detail

namespace native {

bool UnicodeToAnsi(const std::string& text, std::string& ansi) {
  ansi = sim::detail::AnsiWithQuestionMarks(text);
  for (char32_t letter : sim::detail::Letters(text)) {
    if (ToBytes(letter).empty()) return false;
  }
  return true;
}

std::string AnsiToUnicode(const std::string& ansi) {
  if (Japanese()) return sim::detail::Utf8(FromBytes932(ansi));
  std::u32string letters;
  for (char byte : ansi) letters += FromByte1252(static_cast<unsigned char>(byte));
  return sim::detail::Utf8(letters);
}

bool IsLeadByte(unsigned char byte) { return Japanese() && IsLead932(byte); }

}  // namespace native

namespace sim {

void SetCodePage(int codePage) {
  if (codePage != 1252 && codePage != 932) std::abort();  // the two the model knows
  detail::TheWorld().codePage = codePage;
}

}  // namespace sim
