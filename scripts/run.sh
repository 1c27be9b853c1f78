#!/bin/bash
# Installs what is missing, builds the 64-bit exe and starts the alarm clock
# under Wine, in a desktop window with a taskbar and a tray. The exe runs from
# build/win64, beside its "Lang" folder, and keeps "opzioni.ini" there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake >/dev/null
cmake --build build/win64 --target Destolo -j"$(nproc)"

. scripts/wine-session.sh
state=${XDG_DATA_HOME:-$HOME/.local/share}/destolo-wine
if [ -z "${DISPLAY:-}" ]; then
    echo "No X display: starting a virtual one (take a look with: DISPLAY=$DISPLAY import -window root shot.png)"
fi
wine_session_start "$state"  # uses $DISPLAY, or starts Xvfb; sound stays real where there is a card
trap wine_session_stop EXIT
export WINEPREFIX="$state/template"
# Without a sound card the quiet HOME gives Wine a null sound device.
[ -f "$DESTOLO_WINE_HOME/.asoundrc" ] && export HOME="$DESTOLO_WINE_HOME"
echo "Destolo runs on display $DISPLAY; quit it from its tray menu (Esci)."
"$WINE64" build/win64/Destolo.exe
wine_server_stop
