// Times of day, to compare what a program shows or notes with the true time.
#include <cmath>

#include "bench/bench.h"

namespace bench {

double NowUtcMs() {
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  return double((ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000.0;
}

double LocalMsOfDay(double utcMs) {
  ULONGLONG t = ULONGLONG(utcMs * 10000.0);
  FILETIME utc = {DWORD(t), DWORD(t >> 32)}, local;
  FileTimeToLocalFileTime(&utc, &local);
  ULONGLONG l = (ULONGLONG(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  return std::fmod(double(l) / 10000.0, 86400000.0);
}

double DayDiff(double a, double b) {
  double d = std::fmod(a - b + 86400000.0, 86400000.0);
  return d > 43200000.0 ? d - 86400000.0 : d;
}

}  // namespace bench
