#!/bin/sh
# Installs the packages needed to build and test the program (native unit
# tests, the MinGW cross build, and the end-to-end tests under Wine), and
# nothing when they are all there. Runs as root, or as a user through sudo.
set -eu

packages="cmake g++ make googletest libgtest-dev libbenchmark-dev
g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine64 xvfb xdotool faketime
fonts-wine imagemagick xauth"

missing=
for p in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "installing:$missing"
# With recommends, as measured. wine32 is left out on purpose: 32-bit
# programs cannot run on these kernels.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
