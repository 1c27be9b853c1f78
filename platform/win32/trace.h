// Lines of text, each with the wall-clock time it was noted at, in
// "destolo-trace.txt" beside the exe. Only the test build (Destolo_traced,
// compiled with DESTOLO_TRACE) has them: the benchmark reads the file to time
// the program's own work from inside, on the clock the program itself sees.
#pragma once

#include <string>

namespace trace {

// Appends "hh:mm:ss.uuuuuu text": the local time to the microsecond, taken
// before anything else, so writing the line is not part of it.
void Line(const std::string& text);

}  // namespace trace
