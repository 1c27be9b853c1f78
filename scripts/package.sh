#!/bin/bash
# Builds the portable zips for 32-bit and 64-bit Windows into dist/: each holds
# Destolo.exe, the "Lang" folder and README.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
for arch in i686 x86_64; do
    dir=build/$([ $arch = i686 ] && echo win32 || echo win64)
    cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-$arch.cmake >/dev/null
    cmake --build "$dir" --target dist -j"$(nproc)"
done
ls -l dist/*.zip
