// A profile (INI) file, read and written one key at a time. Opening touches no
// disk; every read names the default that comes back when the file, section or
// key is missing; a refused write raises "Unable to write to <path>".
#pragma once
#include <string>

#include "platform/component.h"

class TIniFile : public TObject {
 public:
  explicit TIniFile(std::string path) : path_(std::move(path)) {}
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

 private:
  std::string path_;
};
