// A language file with every key, whose texts are their keys after a prefix,
// so a test sees which file and which key a text came from; and a text as the
// build ships a language file.
#pragma once
#include <string>

#include "lang/language_keys.h"

inline std::string LanguageFileOfKeys(const std::string& prefix) {
  std::string text, section;
  for (const LanguageKey& entry : kLanguageKeys) {
    if (entry.section != section) {
      section = entry.section;
      text += "[" + section + "]\r\n";
    }
    text += std::string(entry.key) + "=" + prefix + entry.key + "\r\n";
  }
  return text;
}

// A UTF-8 text in UTF-16, little-endian, after its byte order mark.
inline std::string Utf16File(const std::string& utf8) {
  std::string bytes = "\xFF\xFE";
  auto unit = [&](unsigned value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
  };
  for (size_t at = 0; at < utf8.size();) {
    const unsigned char lead = utf8[at];
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    unsigned letter = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra && at + i < utf8.size(); ++i)
      letter = letter << 6 | (utf8[at + i] & 0x3F);
    at += extra + 1;
    if (letter < 0x10000) {
      unit(letter);
    } else {
      unit(0xD800 + ((letter - 0x10000) >> 10));
      unit(0xDC00 + ((letter - 0x10000) & 0x3FF));
    }
  }
  return bytes;
}
