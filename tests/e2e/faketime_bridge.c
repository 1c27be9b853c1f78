/* Lets libfaketime fake the wall clock of a 32-bit program under Wine too.
 * Preloaded with libfaketime into every Linux process of the program under
 * test, built once for i386 and once for x86_64.
 *
 * 1. Wine's 32-bit Unix side is built with 64-bit time: it reads the clock
 *    through glibc's __clock_gettime64, __gettimeofday64 and __time64, which
 *    the i386 libfaketime of Debian 12 does not replace, so a 32-bit program
 *    would see the real time. This library answers those three through the
 *    32-bit calls that libfaketime does replace (i386 only; time is 64-bit
 *    on x86_64 and libfaketime replaces those calls itself). 32-bit seconds
 *    last until 2038, far beyond the dates the tests use.
 *
 * 2. Each libfaketime makes a named semaphore and passes its name on to the
 *    process's children in FAKETIME_SHARED. A 32-bit and a 64-bit process lay
 *    a semaphore out differently, and Wine's 64-bit loader hands a 32-bit
 *    program on to the 32-bit one by exec, so the 32-bit libfaketime would
 *    wait forever on the 64-bit one's semaphore. It only serves features the
 *    tests do not use (a clock shared by ticks or files), so this library
 *    refuses libfaketime's semaphores: libfaketime then goes without one,
 *    and each process keeps its offset clock to itself.
 *
 * Built with -nostdlib, so no 32-bit C library is needed to build it; its
 * calls bind at run time to libfaketime's and glibc's. */

#include <stdarg.h>

#define RTLD_NEXT ((void*)-1l)
#define SEM_FAILED ((void*)0)
#define O_CREAT 0100

void* dlsym(void* handle, const char* name);

void* sem_open(const char* name, int flags, ...) {
  static const char prefix[] = "/faketime_sem_";
  unsigned i = 0;
  while (prefix[i] && name[i] == prefix[i]) ++i;
  if (!prefix[i]) return SEM_FAILED;

  void* (*next)(const char*, int, ...) =
      (void* (*)(const char*, int, ...))dlsym(RTLD_NEXT, "sem_open");
  if (!next) return SEM_FAILED;
  if (!(flags & O_CREAT)) return next(name, flags);
  va_list args;
  va_start(args, flags);
  unsigned mode = va_arg(args, unsigned);
  unsigned value = va_arg(args, unsigned);
  va_end(args);
  return next(name, flags, mode, value);
}

#if defined(__i386__)

struct timespec32 {
  long tv_sec;
  long tv_nsec;
};
struct timeval32 {
  long tv_sec;
  long tv_usec;
};
/* glibc's __timespec64 and __timeval64 on i386. */
struct timespec64 {
  long long tv_sec;
  long tv_nsec;
  long padding;
};
struct timeval64 {
  long long tv_sec;
  long long tv_usec;
};

int clock_gettime(int clock, struct timespec32* now);
int gettimeofday(struct timeval32* now, void* zone);
long time(long* now);

int __clock_gettime64(int clock, struct timespec64* now) {
  struct timespec32 t;
  int result = clock_gettime(clock, &t);
  if (result == 0) {
    now->tv_sec = t.tv_sec;
    now->tv_nsec = t.tv_nsec;
    now->padding = 0;
  }
  return result;
}

int __gettimeofday64(struct timeval64* now, void* zone) {
  struct timeval32 t;
  int result = gettimeofday(&t, zone);
  if (result == 0 && now) {
    now->tv_sec = t.tv_sec;
    now->tv_usec = t.tv_usec;
  }
  return result;
}

long long __time64(long long* now) {
  long long t = time(0);
  if (now) *now = t;
  return t;
}

#endif
