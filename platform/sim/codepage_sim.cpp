// The headless backend's ANSI code page: Windows-1252, the Western European
// one, as on a Western Windows, a double-byte one (Japanese, Chinese,
// Korean) or UTF-8 when a test chooses it. Unicode texts are UTF-8.
#include <cstdlib>
#include <utility>
#include <vector>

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

// ---- the double-byte code pages, after Microsoft's tables of each ("Code
// Page 932", "936", "949", "950"): ASCII, and letters of two bytes, a lead
// byte and a trail byte, which may be 0x5C, the code of '\\'. Of the
// double-byte letters, the model knows those below; a text with another
// counts as outside the code page.
struct DoubleByteCodePage {
  int number;
  bool (*isLead)(unsigned char);
  bool (*isTrail)(unsigned char);
  std::vector<std::pair<char32_t, uint16_t>> letters;
  // What MultiByteToWideChar gives for bytes that spell no letter: the code
  // page's default Unicode letter.
  char32_t unknown;
};

bool Between(unsigned char byte, unsigned char first, unsigned char last) {
  return byte >= first && byte <= last;
}

const DoubleByteCodePage kDoubleByteCodePages[] = {
    // Japanese (Shift JIS): lead bytes 0x81 to 0x9F and 0xE0 to 0xFC; between
    // them the half-width katakana 0xA1 to 0xDF, one byte each.
    {932,
     [](unsigned char b) { return Between(b, 0x81, 0x9F) || Between(b, 0xE0, 0xFC); },
     [](unsigned char b) { return Between(b, 0x40, 0x7E) || Between(b, 0x80, 0xFC); },
     {{U'時', 0x8E9E}, {U'刻', 0x8D8F}, {U'表', 0x955C}, {U'ソ', 0x835C}, {U'能', 0x945C},
      {U'十', 0x8F5C}, {U'予', 0x975C}, {U'日', 0x93FA}, {U'本', 0x967B}, {U'語', 0x8CEA},
      {U'音', 0x89B9}, {U'楽', 0x8A79}, {U'目', 0x96DA}, {U'覚', 0x8A6F}, {U'し', 0x82B5},
      {U'ま', 0x82DC}, {U'計', 0x8C76}, {U'ツ', 0x8363}, {U'ー', 0x815B}, {U'ル', 0x838B},
      {U'近', 0x8BDF}, {U'道', 0x93B9}},
     0x30FB},  // the katakana middle dot
    // Simplified Chinese (GBK): every byte from 0x81 to 0xFE leads.
    {936,
     [](unsigned char b) { return Between(b, 0x81, 0xFE); },
     [](unsigned char b) { return Between(b, 0x40, 0x7E) || Between(b, 0x80, 0xFE); },
     {{U'工', 0xB9A4},
      {U'具', 0xBEDF},
      {U'钟', 0xD6D3},
      {U'计', 0xBCC6},
      {U'时', 0xCAB1},
      {U'器', 0xC6F7},
      {U'捷', 0xBDDD},
      {U'径', 0xBEB6}},
     U'?'},
    // Korean (Unified Hangul Code): every byte from 0x81 to 0xFE leads.
    {949,
     [](unsigned char b) { return Between(b, 0x81, 0xFE); },
     [](unsigned char b) {
       return Between(b, 0x41, 0x5A) || Between(b, 0x61, 0x7A) || Between(b, 0x81, 0xFE);
     },
     {{U'도', 0xB5B5},
      {U'구', 0xB1B8},
      {U'자', 0xC0DA},
      {U'명', 0xB8ED},
      {U'종', 0xC1BE},
      {U'벽', 0xBAAE},
      {U'시', 0xBDC3},
      {U'계', 0xB0E8},
      {U'지', 0xC1F6},
      {U'름', 0xB8A7},
      {U'길', 0xB1E6}},
     U'?'},
    // Traditional Chinese (Big5): every byte from 0x81 to 0xFE leads.
    {950,
     [](unsigned char b) { return Between(b, 0x81, 0xFE); },
     [](unsigned char b) { return Between(b, 0x40, 0x7E) || Between(b, 0xA1, 0xFE); },
     {{U'工', 0xA475},
      {U'具', 0xA8E3},
      {U'鐘', 0xC4C1},
      {U'計', 0xAD70},
      {U'時', 0xAEC9},
      {U'器', 0xBEB9},
      {U'捷', 0xB1B6},
      {U'徑', 0xAE7C}},
     U'?'},
};

// ---- UTF-8, the code page of Windows' option "Use Unicode UTF-8 for
// worldwide language support": every letter has its bytes, one to four.

constexpr int kUtf8 = 65001;

bool Utf8CodePage() { return sim::detail::TheWorld().codePage == kUtf8; }

// MultiByteToWideChar with CP_UTF8: a byte that begins no well-formed
// sequence gives U+FFFD, the replacement character ("Unicode in the Windows
// API").
std::u32string FromUtf8Bytes(const std::string& bytes) {
  std::u32string letters;
  for (size_t at = 0; at < bytes.size();) {
    const unsigned char lead = bytes[at];
    const int extra = lead < 0x80   ? 0
                      : lead < 0xC2 ? -1
                      : lead < 0xE0 ? 1
                      : lead < 0xF0 ? 2
                      : lead < 0xF5 ? 3
                                    : -1;
    char32_t letter = extra <= 0 ? lead : lead & (0x3F >> extra);
    bool formed = extra >= 0 && at + extra < bytes.size();
    for (int i = 1; formed && i <= extra; ++i) {
      const unsigned char next = bytes[at + i];
      formed = (next & 0xC0) == 0x80;
      letter = (letter << 6) | (next & 0x3F);
    }
    static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    formed = formed && letter >= kLeast[extra] && letter <= 0x10FFFF &&
             (letter < 0xD800 || letter > 0xDFFF);
    letters += formed ? letter : U'\xFFFD';
    at += formed ? extra + 1 : 1;
  }
  return letters;
}

// The double-byte code page in use; null for 1252 and UTF-8.
const DoubleByteCodePage* DoubleByte() {
  for (const DoubleByteCodePage& page : kDoubleByteCodePages) {
    if (page.number == sim::detail::TheWorld().codePage) return &page;
  }
  return nullptr;
}

bool HalfWidthKatakana(const DoubleByteCodePage& page, unsigned char byte) {
  return page.number == 932 && Between(byte, 0xA1, 0xDF);
}

// The bytes of a letter, one or two; empty when the code page lacks it.
std::string ToBytes(const DoubleByteCodePage& page, char32_t letter) {
  if (letter < 0x80) return std::string(1, static_cast<char>(letter));
  if (page.number == 932 && letter >= 0xFF61 && letter <= 0xFF9F)
    return std::string(1, static_cast<char>(letter - 0xFEC0));
  for (auto [known, bytes] : page.letters) {
    if (known == letter) return {static_cast<char>(bytes >> 8), static_cast<char>(bytes & 0xFF)};
  }
  return "";
}

std::u32string FromBytes(const DoubleByteCodePage& page, const std::string& ansi) {
  std::u32string letters;
  for (size_t at = 0; at < ansi.size(); ++at) {
    const unsigned char byte = ansi[at];
    if (byte < 0x80) {
      letters += byte;
    } else if (HalfWidthKatakana(page, byte)) {
      letters += char32_t(byte + 0xFEC0);
    } else if (page.isLead(byte) && at + 1 < ansi.size() && page.isTrail(ansi[at + 1])) {
      const uint16_t bytes =
          static_cast<uint16_t>(byte << 8 | static_cast<unsigned char>(ansi[++at]));
      char32_t letter = page.unknown;
      for (auto [known, spelled] : page.letters) {
        if (spelled == bytes) letter = known;
      }
      letters += letter;
    } else {
      letters += page.unknown;
    }
  }
  return letters;
}

// The bytes of a letter in the code page in use; empty when it lacks it.
std::string ToBytes(char32_t letter) {
  if (Utf8CodePage()) return sim::detail::ToUtf8(std::u32string(1, letter));
  if (const DoubleByteCodePage* page = DoubleByte()) return ToBytes(*page, letter);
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

std::string ToUtf8(const std::u32string& letters) {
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

std::string FromUtf16Le(const std::string& bytes) {
  std::u32string letters;
  auto unit = [&](size_t at) -> char32_t {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
  };
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    char32_t letter = unit(at);
    if (letter >= 0xD800 && letter < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 &&
        unit(at + 2) < 0xE000) {
      letter = 0x10000 + ((letter - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
      at += 2;
    } else if (letter >= 0xD800 && letter < 0xE000) {
      letter = 0xFFFD;
    }
    letters += letter;
  }
  return ToUtf8(letters);
}

std::string ToUtf16Le(const std::string& utf8) {
  std::string bytes;
  auto unit = [&](char32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
  };
  for (char32_t letter : Letters(utf8)) {
    if (letter < 0x10000) {
      unit(letter);
    } else {
      unit(0xD800 + ((letter - 0x10000) >> 10));
      unit(0xDC00 + ((letter - 0x10000) & 0x3FF));
    }
  }
  return bytes;
}

}  // namespace sim::detail

namespace native {

bool UnicodeToAnsi(const Utf8& text, std::string& ansi) {
  ansi = sim::detail::AnsiWithQuestionMarks(text.Bytes());
  for (char32_t letter : sim::detail::Letters(text.Bytes())) {
    if (ToBytes(letter).empty()) return false;
  }
  return true;
}

Utf8 AnsiToUnicode(const std::string& ansi) {
  if (Utf8CodePage()) return Utf8(sim::detail::ToUtf8(FromUtf8Bytes(ansi)));
  if (const DoubleByteCodePage* page = DoubleByte())
    return Utf8(sim::detail::ToUtf8(FromBytes(*page, ansi)));
  std::u32string letters;
  for (char byte : ansi) letters += FromByte1252(static_cast<unsigned char>(byte));
  return Utf8(sim::detail::ToUtf8(letters));
}

bool IsLeadByte(unsigned char byte) {
  const DoubleByteCodePage* page = DoubleByte();
  return page && page->isLead(byte);
}

}  // namespace native

namespace sim {

void SetCodePage(int codePage) {
  detail::TheWorld().codePage = codePage;
  const bool known = codePage == 1252 || codePage == kUtf8 || DoubleByte();
  if (!known) std::abort();
}

}  // namespace sim
