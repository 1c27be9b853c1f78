#!/bin/bash
# Installs what is missing, builds the four builds and runs every test:
#   host  - the program on the simulated backend, with the unit tests;
#   host-sanitize - the same under AddressSanitizer and UndefinedBehaviorSanitizer;
#   win32 - the 32-bit exe: built warning-free, its imports checked;
#   win64 - the 64-bit exe and the tests that drive it under Wine, which
#           drive the 32-bit exe too (under 32-bit Wine, through qemu-user).
# Then the benchmark's quick mode.
#
# scripts/test.sh --quick, for working: the host tests, the sanitizer build
# and the 64-bit Wine tests only; no 32-bit build or groups, no package
# tests, no benchmark. Run the whole command before you hand a change in.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=false
case "${1:-}" in
    --quick) quick=true ;;
    "") ;;
    *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
scripts/install-deps.sh
jobs=$(nproc)

build() {  # build DIR WHAT [cmake options...]
    local dir=$1 what=$2
    shift 2
    echo "== $dir: $what"
    cmake -S . -B "$dir" -DDESTOLO_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
}
build build/host "the program on the simulated backend, and its unit tests"
build build/host-sanitize "the same under AddressSanitizer and UndefinedBehaviorSanitizer" \
    -DDESTOLO_SANITIZE=ON
if ! $quick; then
    build build/win32 "the 32-bit exe, its traced test build and its zip" \
        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
fi
build build/win64 "the 64-bit exe, its zip, the Windows tests and the benchmark's programs" \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DDESTOLO_WIN32_EXE="$PWD/build/win32/Destolo.exe"

(cd build/host && ctest --output-on-failure)
(cd build/host-sanitize && ctest --output-on-failure)
if ! $quick; then
    (cd build/win32 && ctest --output-on-failure)
fi

# One X display and one template prefix for all Windows tests; each test
# program still runs in a fresh copy of the prefix.
. scripts/wine-session.sh
wine_session_start build/wine
trap wine_session_stop EXIT
if $quick; then  # the 64-bit exe's tests: neither the 32-bit groups nor the zips
    (cd build/win64 && ctest --output-on-failure -E '^(e2e_32bit_|package_)')
    exit 0
fi
(cd build/win64 && ctest --output-on-failure)

# Last, the benchmark in its quick mode, to show every measurement still
# works; its timings are printed, never judged.
bench/run.sh --quick
