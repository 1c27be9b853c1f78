#!/bin/bash
# Takes a picture of the main window in each shipped language under Wine and
# saves it as docs/destolo-<language>.png (ASCII names: english, italiano,
# deutsch, francais, espanol):
#   scripts/screenshots.sh [Destolo.exe]    (default: build/win64/Destolo.exe)
# Each language starts the exe in a fresh folder with the Lang folder and an
# options file naming the language and both files, so no warning shows, on a
# fake clock at 7:30 in a virtual X display of its own.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
exe=$(realpath "${1:-$root/build/win64/Destolo.exe}")
. "$here/wine-session.sh"

[ -f "$exe" ] || { echo "screenshots: no exe at $exe" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/destolo-shots.XXXXXX")
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -d "$work/prefix" ] && WINEPREFIX="$work/prefix" wine_server_stop
    wine_session_stop
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, so nothing else is in the picture.
unset DISPLAY
wine_session_start "$work/session"
cp -a "$DESTOLO_WINE_TEMPLATE" "$work/prefix"
export WINEPREFIX="$work/prefix" HOME="$DESTOLO_WINE_HOME"

# The window's designed place on the desktop, and a margin of desktop
# around it that -trim cuts away again.
area=240x210+497+118

pixel() { import -window root -crop "1x1+$1+$2" txt:- 2>/dev/null | tail -1 | awk '{print $3}'; }
# True once the desktop (not the display's black) is up and the window's
# frame stands out from it.
window_shown() {
    local desktop frame
    desktop=$(pixel 5 5) frame=$(pixel 510 131)
    [[ -n $desktop && ! $desktop =~ ^#0+$ && ! $frame =~ ^#0+$ && $frame != "$desktop" ]]
}

mkdir -p "$root/docs"
for pair in English:english Italiano:italiano Deutsch:deutsch Francais:francais Espanol:espanol; do
    language=${pair%%:*} name=${pair##*:}
    folder="$work/$name"
    mkdir -p "$folder"
    cp "$exe" "$folder/Destolo.exe"
    cp -r "$root/Lang" "$folder/Lang"
    # The options file is ANSI (Windows-1252), like the language files.
    printf '[Destolo]\r\nLanguage=%s\r\nSound file=C:\\alarm.wav\r\nSoftware file=C:\\program.exe\r\n' \
        "$(printf %s "$language" | iconv -f UTF-8 -t CP1252)" >"$folder/opzioni.ini"

    wine_server_start
    FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \
        faketime '2026-12-17 07:30:00' "$WINE64" "$folder/Destolo.exe" </dev/null >/dev/null 2>&1 &
    app_pid=$!
    # Wait for the window, then let it draw itself and its clock.
    for _ in $(seq 200); do
        window_shown && break
        sleep 0.1
    done
    window_shown || { echo "screenshots: no window for $language" >&2; exit 1; }
    sleep 2
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "$area" +repage -trim +repage "$root/docs/destolo-$name.png"
    echo "docs/destolo-$name.png: $(identify -format '%wx%h' "$root/docs/destolo-$name.png")"
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    wine_server_stop
done
