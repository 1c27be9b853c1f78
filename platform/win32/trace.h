// Lines of text, each with the wall-clock time it was noted at, in
// "destolo-trace.txt" beside the exe. Only the test build (Destolo_traced,
// compiled with DESTOLO_TRACE) writes them: the benchmark reads the file to
// time the program's own work from inside, on the clock the program itself
// sees, and the end-to-end tests read the calls noted. In every other build a
// trace::Line compiles to nothing: nothing is formatted, nothing written.
#pragma once

#include <windows.h>

namespace trace {

#ifdef DESTOLO_TRACE
inline constexpr bool kOn = true;
#else
inline constexpr bool kOn = false;
#endif

// Appends "hh:mm:ss.uuuuuu text": the local time to the microsecond, taken
// before anything else, so writing the line is not part of it. Only the
// traced build has it (trace.cpp).
void Write(const char* text);

// A line as wsprintfA formats it, at most 1023 characters.
template <class... Args>
void Line(const char* format, Args... args) {
  if constexpr (kOn) {
    char text[1024];
    wsprintfA(text, format, args...);
    Write(text);
  }
}

}  // namespace trace
