// A language file with every key, whose texts are their keys after a prefix,
// so a test sees which file and which key a text came from.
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
