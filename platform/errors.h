// Errors the platform raises. An error that escapes an event handler ends the
// handling of that event and is shown in the application's error box.
#pragma once
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A text that is no integer.
class EConvertError : public Exception {
  using Exception::Exception;
};

// A write to a profile (INI) file that Windows refused.
class EIniFileException : public Exception {
  using Exception::Exception;
};

// The media player could not open its file, or has no device.
class EMCIDeviceError : public Exception {
  using Exception::Exception;
};

// A path that the ANSI code page cannot spell, with no short name to stand
// in for it.
class EPathOutsideCodePage : public Exception {
  using Exception::Exception;
};

// Another program runs from the program's folder and cannot be reached.
class EProgramNotAnswering : public Exception {
  using Exception::Exception;
};
