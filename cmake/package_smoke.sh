#!/bin/bash
# Unpacks the portable zip into a fresh folder and starts the exe from there
# under Wine: the smoke program checks that it comes up in English.
set -eu
zip=$1 smoke=$2 wine_run=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
(cd "$dir" && cmake -E tar xf "$zip")
folder=$(find "$dir" -name Destolo.exe -printf '%h\n' | head -n 1)
"$wine_run" "$smoke" "Z:$(echo "$folder" | tr / '\\')"
