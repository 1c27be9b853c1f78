#!/bin/bash
# Installs what is missing, builds the three builds and runs every test:
#   host  - the program on the simulated backend, with the unit tests;
#   host-sanitize - the same under AddressSanitizer and UndefinedBehaviorSanitizer;
#   win32 - the 32-bit exe: built warning-free, its imports checked;
#   win64 - the 64-bit exe and the tests that drive it under Wine, which
#           drive the 32-bit exe too (under 32-bit Wine, through qemu-user).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

build() {  # build DIR [cmake options...]
    local dir=$1
    shift
    cmake -S . -B "$dir" -DDESTOLO_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
}
build build/host
build build/host-sanitize -DDESTOLO_SANITIZE=ON
build build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
build build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DDESTOLO_WIN32_EXE="$PWD/build/win32/Destolo.exe"

(cd build/host && ctest --output-on-failure)
(cd build/host-sanitize && ctest --output-on-failure)
(cd build/win32 && ctest --output-on-failure)

# One X display and one template prefix for all Windows tests; each test
# program still runs in a fresh copy of the prefix.
. scripts/wine-session.sh
wine_session_start build/wine
trap wine_session_stop EXIT
(cd build/win64 && ctest --output-on-failure)

# Last, the benchmark in its quick mode, to show every measurement still
# works; its timings are printed, never judged.
bench/run.sh --quick
