// Unicode text, UTF-8 here: the names Windows keeps, whatever their letters.
// The program's own texts are std::string in the ANSI code page; the two are
// apart in the types, so a path of one kind handed where the other is asked
// for does not compile. Nothing converts between them but
// native::UnicodeToAnsi and native::AnsiToUnicode.
#pragma once
#include <cstddef>
#include <ostream>
#include <string>

class Utf8 {
 public:
  Utf8() = default;
  explicit Utf8(std::string bytes) : bytes_(std::move(bytes)) {}
  // A literal of this source is UTF-8, the compilers' execution character
  // set, so it is taken as it is.
  template <size_t N>
  Utf8(const char (&literal)[N]) : bytes_(literal, N - 1) {}  // NOLINT: implicit on purpose

  const std::string& Bytes() const { return bytes_; }
  bool Empty() const { return bytes_.empty(); }
  bool operator==(const Utf8&) const = default;
  Utf8& operator+=(const Utf8& more) {
    bytes_ += more.bytes_;
    return *this;
  }
  friend Utf8 operator+(Utf8 text, const Utf8& more) { return text += more; }
  friend std::ostream& operator<<(std::ostream& out, const Utf8& text) {
    return out << text.bytes_;
  }

 private:
  std::string bytes_;
};
