# Wine test session helpers. Source this file, then:
#   wine_session_start DIR   X display, template prefix and quiet HOME under DIR;
#                            exports DISPLAY, DESTOLO_WINE_TEMPLATE, DESTOLO_WINE_HOME
#   wine_session_stop        stops what wine_session_start started
# The smaller helpers below are also used by scripts/wine-run.

WINE64=${WINE64:-/usr/lib/wine/wine64}
WINESERVER64=${WINESERVER64:-/usr/lib/wine/wineserver64}
export WINEDEBUG=${WINEDEBUG:--all}
# Without .NET and the HTML engine (never used, slow to install), and without
# the menu builder: at the first start of every session it would write menu
# entries and file types for the whole prefix into HOME and refresh the
# desktop's caches, a second set-up after the prefix's own.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}
# Paths outside ASCII (a user's folders, a test's files) are UTF-8 on disk;
# Wine must read them so. Wine's ANSI code page follows the locale: 1252
# under C.UTF-8; DESTOLO_WINE_LOCALE names another UTF-8 locale for a run
# that needs another (ja_JP.UTF-8: the double-byte 932).
export LC_ALL=${DESTOLO_WINE_LOCALE:-C.UTF-8}

# True when $DISPLAY names an X server that answers.
wine_display_works() {
    [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1
}

# Starts an Xvfb on a free display (Xvfb picks it itself, so parallel starts
# cannot collide), exports DISPLAY and sets WINE_XVFB_PID.
# Usage: wine_start_xvfb DIR   (DIR receives the display number file)
wine_start_xvfb() {
    local dir=$1 n _
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
        3>"$dir/display" </dev/null >/dev/null 2>&1 &
    WINE_XVFB_PID=$!
    for _ in $(seq 100); do
        n=$(cat "$dir/display" 2>/dev/null)
        if [ -n "$n" ]; then
            export DISPLAY=":$n"
            return 0
        fi
        kill -0 "$WINE_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "wine-session: Xvfb did not start" >&2
    kill "$WINE_XVFB_PID" 2>/dev/null
    WINE_XVFB_PID=
    return 1
}

# Starts the wineserver of $WINEPREFIX ourselves, detached from our output:
# a server started by a wine command would inherit that command's stdout and
# keep a reader's pipe open long after the command ended. The server forks
# into the background once its socket is ready. It lingers 10 s after its last
# client, so one orphaned by a killed caller still goes away on its own.
wine_server_start() {
    "$WINESERVER64" -p10 </dev/null >/dev/null 2>&1
}

# Ends every process of $WINEPREFIX and waits until its server is gone.
# Debian's Wine keeps the server's socket in a random folder named in the
# prefix's "wineserver" file; remove both so copies of a prefix get their own.
wine_server_stop() {
    local name
    # Each step may find nothing to do (no server, no socket file): no fault here,
    # even in a caller under set -e.
    "$WINESERVER64" -k </dev/null >/dev/null 2>&1 || true
    "$WINESERVER64" -w </dev/null >/dev/null 2>&1 || true
    name=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) || true
    case $name in
        wine-??????) rm -rf "/tmp/$name" "${TMPDIR:-/tmp}/$name" ;;
    esac
    rm -f "$WINEPREFIX/wineserver"
    return 0
}

# Writes a HOME with an empty X resource file, and whose ALSA default device
# discards sound when the machine has no sound card (Wine's sound output would
# fail otherwise). Usage: wine_make_home DIR
wine_make_home() {
    mkdir -p "$1"
    # A desktop session loads the X resources; Xvfb holds none, and Xlib then
    # looks for ~/.Xdefaults again each time Wine asks for Xft's settings, at
    # every font a program selects: two failed opens each, nine times a
    # second for a clock in an edit box. An empty file is read once and kept.
    : >"$1/.Xdefaults"
    if ! grep -q '^ *[0-9]' /proc/asound/cards 2>/dev/null; then
        printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$1/.asoundrc"
    fi
}

# Puts Wine's own fonts (Tahoma, Marlett for the caption buttons, MS Sans
# Serif...) in the prefix's Fonts folder. Debian's Wine 8 looks for them in
# "Z:\usr\share\wine\../fonts", a name Windows paths cannot hold ("not
# found", c0000033), so it never sees /usr/share/wine/fonts, where fonts-wine
# puts them: every font falls back to a system one, and the caption buttons
# show Marlett's letters ("0 1 r"). The prefix's Fonts folder is always read.
# Usage: wine_link_fonts PREFIX
wine_link_fonts() {
    local fonts=$1/drive_c/windows/Fonts font
    mkdir -p "$fonts"
    for font in /usr/share/wine/fonts/*; do
        [ -e "$fonts/${font##*/}" ] || ln -s "$font" "$fonts/" 2>/dev/null
    done
    return 0
}

# Creates a quiet prefix in DIR whose programs all share one 800x600 virtual
# desktop with a taskbar and a tray. It runs 32-bit programs too (through
# qemu, see scripts/install-deps.sh), and a program that crashes ends at once:
# Wine's crash dialog would wait for a click nobody gives. Needs DISPLAY. It
# is built aside and moved in place when complete, so an existing DIR is a
# finished one and is kept (it only gets the font links, if it was made
# without them), unless it was made before both of the above held.
# Usage: wine_make_template DIR
wine_make_template() {
    local dir=$1 new=$1.new
    if [ -d "$dir" ]; then
        if [ -d "$dir/drive_c/windows/syswow64" ] && grep -q '"ShowCrashDialog"=dword:00000000' "$dir/user.reg"; then
            wine_link_fonts "$dir"
            return 0
        fi
        rm -rf "$dir"
    fi
    rm -rf "$new"
    mkdir -p "$new"
    if ! (
        # A throw-away HOME keeps Wine's menu entries out of the real one.
        export WINEPREFIX=$new HOME=$new.home
        mkdir -p "$HOME"
        wine_server_start &&
        "$WINE64" wineboot -i &&
        "$WINE64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f &&
        "$WINE64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 800x600 /f &&
        "$WINE64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
        rc=$?
        wine_server_stop
        rm -rf "$HOME"
        exit $rc
    ) </dev/null >"$dir.log" 2>&1; then
        rm -rf "$new"
        echo "wine-session: making the prefix failed, see $dir.log" >&2
        return 1
    fi
    # Wine links the user folders (Desktop, Documents...) to the real HOME;
    # make them plain folders so nothing a test does leaves the prefix.
    find "$new/drive_c/users" -type l -exec sh -c 'rm "$1" && mkdir "$1"' _ {} \;
    wine_link_fonts "$new"
    mv "$new" "$dir"
}

wine_session_start() {
    local dir=$1
    mkdir -p "$dir" || return 1
    dir=$(cd "$dir" && pwd)
    WINE_XVFB_PID=
    if ! wine_display_works; then
        wine_start_xvfb "$dir" || return 1
    fi
    wine_make_template "$dir/template" || { wine_session_stop; return 1; }
    wine_make_home "$dir/home"
    export DESTOLO_WINE_TEMPLATE="$dir/template"
    export DESTOLO_WINE_HOME="$dir/home"
}

wine_session_stop() {
    if [ -n "${WINE_XVFB_PID:-}" ]; then
        kill "$WINE_XVFB_PID" 2>/dev/null
        wait "$WINE_XVFB_PID" 2>/dev/null
        WINE_XVFB_PID=
    fi
    return 0
}
