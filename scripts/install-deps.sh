#!/bin/sh
# Installs the packages needed to build and test the program (native unit
# tests, the MinGW cross builds, and the end-to-end tests under Wine), and
# nothing when they are all there. Runs as root, or as a user through sudo.
#
# The 32-bit exe runs under Debian's 32-bit Wine, whose 32-bit code qemu-user
# translates: these kernels cannot execute 32-bit x86 code themselves. That
# takes the i386 architecture, wine32:i386, qemu-user from the backports
# suite (bookworm's own qemu needs over a minute to start each 32-bit
# process) and a binfmt_misc entry that hands 32-bit programs to qemu. That
# entry is machine-wide and goes with a reboot, so it is checked every time.
set -eu

packages="cmake g++ make googletest libgtest-dev libbenchmark-dev
g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine64 xvfb xdotool faketime
fonts-wine imagemagick xauth wine32:i386 libfaketime:i386 locales"
qemu_version=1:10  # the first version measured to start Wine in well under a second

sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -q "$@"; }
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
backports=$codename-backports

installed() {
    [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

qemu_is_recent() {
    installed qemu-user &&
        dpkg --compare-versions "$(dpkg-query -W -f='${Version}' qemu-user)" ge "$qemu_version"
}

# Prints "URI KEYRING" (KEYRING may be empty) of the first enabled Debian
# source for $codename itself, in either format apt reads.
debian_source() {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk -v suite="$codename" '
            $1 == "deb" {
                i = 2; key = ""
                if ($2 ~ /^\[/) {  # options: [arch=... signed-by=...]
                    for (; i <= NF; i++) {
                        if ($i ~ /signed-by=/) { key = $i; sub(/.*signed-by=/, "", key); sub(/\]$/, "", key) }
                        if ($i ~ /\]$/) break
                    }
                    i++
                }
                if ($(i + 1) == suite) { print $i, key; exit }
            }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v suite="$codename" 'BEGIN { RS = ""; FS = "\n" }
            {
                uri = key = ""; deb = ours = 0; enabled = 1
                for (i = 1; i <= NF; i++) {
                    split($i, w, /[ \t]+/)
                    if (w[1] == "Types:" && $i ~ /[ \t]deb([ \t]|$)/) deb = 1
                    if (w[1] == "URIs:") uri = w[2]
                    if (w[1] == "Suites:" && index($i " ", " " suite " ")) ours = 1
                    if (w[1] == "Signed-By:") key = w[2]
                    if (w[1] == "Enabled:" && w[2] == "no") enabled = 0
                }
                if (deb && ours && enabled && uri != "") { print uri, key; exit }
            }' "$f"
    done | head -n 1
}

# Adds the backports suite from the same archive as the Debian source the
# machine has, unless some source names it already. Backports packages have
# priority 100, so this upgrades nothing; only what is asked for with
# -t comes from there.
add_backports() {
    if cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
        2>/dev/null | grep -v '^ *#' | grep -qw -- "$backports"; then
        return 0
    fi
    source=$(debian_source)
    uri=${source%% *}
    key=${source#* }
    if [ -z "$uri" ]; then
        echo "install-deps: no Debian source for $codename found in /etc/apt" >&2
        exit 1
    fi
    echo "adding the $backports suite of $uri"
    {
        echo "Types: deb"
        echo "URIs: $uri"
        echo "Suites: $backports"
        echo "Components: main"
        [ -z "$key" ] || echo "Signed-By: $key"
    } | $sudo tee "/etc/apt/sources.list.d/$backports.sources" >/dev/null
}

# The binfmt_misc entry that runs 32-bit x86 programs through qemu, with the
# flags measured to run Wine: P passes the program's argv[0] on as given, O
# and F let the kernel open the program and qemu itself, so the entry works
# in any mount namespace.
register_qemu() {
    binfmt=/proc/sys/fs/binfmt_misc
    [ ! -e "$binfmt/qemu-i386" ] || return 0
    echo "registering qemu-i386 for 32-bit x86 programs"
    [ -e "$binfmt/register" ] || $sudo mount -t binfmt_misc binfmt_misc "$binfmt"
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:POF' |
        $sudo tee "$binfmt/register" >/dev/null
}

missing=
for p in $packages; do
    installed "$p" || missing="$missing $p"
done
if [ -n "$missing" ] || ! qemu_is_recent; then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "adding the i386 architecture"
        $sudo dpkg --add-architecture i386
    fi
    add_backports
    apt_get update
    if ! qemu_is_recent; then
        echo "installing qemu-user from $backports"
        # Without recommends: its binfmt package would register qemu for every
        # foreign architecture; the one entry needed is made below.
        apt_get install -y --no-install-recommends -t "$backports" qemu-user
    fi
fi
# Before the 32-bit packages: some of their install scripts run 32-bit programs.
register_qemu
if [ -n "$missing" ]; then
    echo "installing:$missing"
    # With recommends, as measured. wine32 brings the 32-bit halves of many
    # libraries, which must match their installed 64-bit halves: those may be
    # upgraded to the current point release with it.
    # shellcheck disable=SC2086
    apt_get install -y $missing
fi
# A Japanese locale: Wine started with LANG=ja_JP.UTF-8 has the double-byte
# ANSI code page 932, which the tests start the program under.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    echo "generating the ja_JP.UTF-8 locale"
    $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
# A Hindi locale: Windows has no ANSI code page for Hindi, and Wine started
# with LANG=hi_IN.UTF-8 has UTF-8 (65001) as its ANSI code page, as Windows
# has with "Use Unicode UTF-8 for worldwide language support".
if ! locale -a 2>/dev/null | grep -qix 'hi_IN\.utf-\?8'; then
    echo "generating the hi_IN.UTF-8 locale"
    $sudo localedef -i hi_IN -f UTF-8 hi_IN.UTF-8
fi
