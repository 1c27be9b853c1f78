#!/bin/bash
# Installs what is missing, builds the 64-bit exe and starts the alarm clock
# under Wine, in a desktop window with a taskbar and a tray. The exe runs from
# build/win64, beside its "Lang" folder, and keeps "opzioni.ini" there.
# Without an X display it starts a virtual one and says how to look at it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# An existing build folder keeps its toolchain; without the flag cmake warns
# that the option went unused.
cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake --no-warn-unused-cli >/dev/null
cmake --build build/win64 --target Destolo -j"$(nproc)"
app=build/win64

# A profile file's text in UTF-8: one in UTF-16 after its byte order mark, as
# the language files ship, or one in Windows-1252, as the options file and a
# translator's own language file are.
as_utf8() {
    if [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = fffe ]; then
        iconv -f UTF-16 -t UTF-8 "$1"
    else
        iconv -f CP1252 -t UTF-8 "$1"
    fi
}

# A value of an INI file as the profile API reads it, in UTF-8: section and
# key in any case, blanks and one pair of quotes around the value dropped.
# Fails when the file or the key is missing. Usage: ini_value FILE SECTION KEY
ini_value() {
    [ -f "$1" ] || return 1
    as_utf8 "$1" | LC_ALL=C awk -v section="$2" -v key="$3" '
        { sub(/\r$/, "") }
        /^[ \t]*\[/ {
            name = $0
            gsub(/^[ \t]*\[|\][ \t]*$/, "", name)
            inside = tolower(name) == tolower(section)
            next
        }
        inside && (at = index($0, "=")) {
            name = substr($0, 1, at - 1)
            gsub(/^[ \t]+|[ \t]+$/, "", name)
            if (tolower(name) != tolower(key)) next
            value = substr($0, at + 1)
            gsub(/^[ \t]+|[ \t]+$/, "", value)
            if (value ~ /^".*"$/ && length(value) > 1) value = substr(value, 2, length(value) - 2)
            print value
            found = 1
            exit
        }
        END { exit !found }'
}

# The tray menu's item that ends the program, as the window's language names
# it: the language the options file names (English when it names none), and
# "Not Found" when that language has no such text, as the program shows it.
exit_item() {
    local language caption
    language=$(ini_value "$app/opzioni.ini" Destolo Language) || language=English
    caption=$(ini_value "$app/Lang/$language.ini" Trayicon Exit) || caption="Not Found"
    printf '%s' "$caption"
}

. scripts/wine-session.sh
state=${XDG_DATA_HOME:-$HOME/.local/share}/destolo-wine
wine_display_works || echo "No X display: starting a virtual one."
[ -d "$state/template" ] || echo "Preparing Wine (about a minute, only the first time)..."
wine_session_start "$state"  # uses $DISPLAY, or starts Xvfb; sound stays real where there is a card
export WINEPREFIX="$state/template"
trap 'wine_server_stop; wine_session_stop' EXIT
# Without a sound card the quiet HOME gives Wine a null sound device.
[ -f "$DESTOLO_WINE_HOME/.asoundrc" ] && export HOME="$DESTOLO_WINE_HOME"

if [ -n "${WINE_XVFB_PID:-}" ]; then
    echo "Destolo runs on the virtual display $DISPLAY, which no screen shows."
    echo "To look at it: DISPLAY=$DISPLAY import -window root shot.png"
    echo "Ctrl+C here ends it and the virtual display."
else
    echo "Destolo runs on display $DISPLAY, in the Wine desktop window."
fi
echo "Quit it from its tray menu: right-click the clock at the bottom right, then \"$(exit_item)\"."
"$WINE64" "$app/Destolo.exe"
