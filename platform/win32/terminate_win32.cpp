// The C++ runtime's handler for an exception that nothing caught. The
// runtime's own writes the exception's type, demangled, to stderr, which a
// windowed program does not have, then aborts; it brings the demangler and a
// printf with it, some 70 KB of the 32-bit exe. This one aborts, as
// std::terminate must. The linker takes the first definition it meets: this
// file is linked into each exe itself, never through a library, so the
// runtime's is not linked at all.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
