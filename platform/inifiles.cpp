#include "platform/inifiles.h"

#include "platform/errors.h"
#include "platform/native.h"

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  return native::IniRead(path_, section, key, fallback);
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  if (!native::IniWrite(path_, section, key, value)) {
    throw EIniFileException("Unable to write to " + path_);
  }
}
