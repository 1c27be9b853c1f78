#!/bin/bash
# Takes the pictures in docs/ of the main window under Wine from the built exe:
#   scripts/screenshots.sh [Destolo.exe]    (default: build/win64/Destolo.exe)
# - docs/destolo-<language>.png, one per shipped language (ASCII names:
#   english, italiano, deutsch, francais, espanol), at 96 pixels per inch;
# - docs/dpi-scaling.png, the English window at 96, 120, 144 and 192;
# - docs/destolo-150.png, the English window at 150 % (144 pixels per inch);
# - docs/destolo-high-contrast.png, the English window in a high-contrast
#   scheme (light text on black, as Windows' "High Contrast Black").
# Each picture starts the exe in a fresh folder with the Lang folder built
# beside it and an options file naming the language and both files, so no
# warning shows, on a fake clock at 23:58:40, so the running time is at its
# widest (two digits in each field), in a virtual X display of its own.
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

# The X window of the main window, once it is on the screen: Wine gives each
# top-level window an X window of the same title inside the desktop's.
main_window() {
    xdotool search --onlyvisible --name '^Destolo 2\.1$' 2>/dev/null | head -1
}

# A high-contrast colour scheme in the prefix, for the pictures taken after
# it. While high contrast is on, Windows draws the controls in the scheme's
# colours, not a visual style's; Wine's style knows nothing of it, so it goes too.
high_contrast() {
    local pair
    for pair in "ButtonFace=0 0 0" "ButtonText=255 255 255" "Window=0 0 0" \
                "WindowText=255 255 255" "GrayText=63 242 63"; do
        "$WINE64" reg add 'HKCU\Control Panel\Colors' /v "${pair%%=*}" /d "${pair#*=}" /f
    done </dev/null >/dev/null 2>&1
    "$WINE64" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' \
        /v ThemeActive /d 0 /f </dev/null >/dev/null 2>&1
}

# shoot LANGUAGE DPI PICTURE [high-contrast]: the main window alone, frame included.
shoot() {
    local language=$1 dpi=$2 picture=$3 folder=$work/$1-$2-${4:-default}
    mkdir -p "$folder"
    cp "$exe" "$folder/Destolo.exe"
    cp -r "$(dirname "$exe")/Lang" "$folder/Lang"  # as the build ships them, in UTF-16
    # The options file is ANSI (Windows-1252).
    printf '[Destolo]\r\nLanguage=%s\r\nSound file=C:\\alarm.wav\r\nSoftware file=C:\\program.exe\r\n' \
        "$(printf %s "$language" | iconv -f UTF-8 -t CP1252)" >"$folder/opzioni.ini"

    wine_server_start
    "$WINE64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        </dev/null >/dev/null 2>&1
    [ "${4:-}" = high-contrast ] && high_contrast
    FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \
        faketime '2026-12-17 23:58:40' "$WINE64" "$folder/Destolo.exe" </dev/null >/dev/null 2>&1 &
    app_pid=$!
    # Wait for the window, then let it draw itself and its clock.
    local window=
    for _ in $(seq 200); do
        window=$(main_window)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "screenshots: no window for $language at $dpi dpi" >&2; exit 1; }
    sleep 2
    import -window "$window" "$picture"
    echo "${picture#"$root"/}: $(identify -format '%wx%h' "$picture")"
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    wine_server_stop
}

mkdir -p "$root/docs"
for pair in English:english Italiano:italiano Deutsch:deutsch Francais:francais Espanol:espanol; do
    shoot "${pair%%:*}" 96 "$root/docs/destolo-${pair##*:}.png"
done

# The pixel densities side by side, each named below its picture.
shots=()
for dpi in 96 120 144 192; do
    shoot English "$dpi" "$work/dpi-$dpi.png"
    shots+=(-label "$dpi dpi" "$work/dpi-$dpi.png")
done
montage "${shots[@]}" -tile 4x1 -geometry +12+12 -gravity north -background white \
    "$root/docs/dpi-scaling.png"
echo "docs/dpi-scaling.png: $(identify -format '%wx%h' "$root/docs/dpi-scaling.png")"

shoot English 144 "$root/docs/destolo-150.png"
shoot English 96 "$root/docs/destolo-high-contrast.png" high-contrast
