#!/bin/bash
# Where the exe's bytes go: sums the linker's map of Destolo.exe (written
# beside it by every Windows build) by output section, by library and by
# object file, and writes the tables to docs/size.md.
#   scripts/size-report.sh [BUILD_DIR]   default build/win32, the 32-bit exe
#                                        as scripts/test.sh builds it
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/win32}
map=$dir/Destolo.map
exe=$dir/Destolo.exe
[ -f "$map" ] && [ -f "$exe" ] || { echo "size-report: build $dir first" >&2; exit 1; }
out=docs/size.md
bytes=$(stat -c %s "$exe")
commit=$(git rev-parse --short HEAD)
git diff --quiet HEAD -- app alarm lang platform CMakeLists.txt cmake ||
    commit="$commit + uncommitted changes"

# One line per input section that takes room in the file: "section bytes
# library object". A section's name and its place may share a line or take
# two; symbol lines (an address and a name) and .bss, which takes no room in
# the file, are left out.
sections() {
    awk '
    function hex(s,    i, c, v) {
        v = 0
        s = tolower(substr(s, 3))
        for (i = 1; i <= length(s); i++) {
            c = index("0123456789abcdef", substr(s, i, 1)) - 1
            v = v * 16 + c
        }
        return v
    }
    function emit(size, file,    lib, obj, open) {
        if (size == 0 || out == "" || out ~ /^\.(bss|debug)/ || out == "/DISCARD/") return
        open = index(file, "(")
        if (open) {
            lib = file; sub(/\(.*/, "", lib); sub(/.*\//, "", lib)
            obj = substr(file, open + 1); sub(/\)$/, "", obj)
        } else {
            lib = "-"; obj = file; sub(/.*\//, "", obj)
        }
        printf "%s %d %s %s\n", out, size, lib, obj
    }
    /^Linker script and memory map/ { inMap = 1; next }
    !inMap { next }
    /^[^ ]/ { out = $1; pending = ""; next }            # an output section
    /^ \*fill\*/ { emit(hex($3), "(alignment)"); next }
    /^ [^ *]/ {                                          # an input section
        if (NF >= 4 && $2 ~ /^0x/ && $3 ~ /^0x/) { emit(hex($3), $4); pending = "" }
        else if (NF == 1) pending = $1
        next
    }
    pending != "" && NF >= 3 && $1 ~ /^0x/ && $2 ~ /^0x/ { emit(hex($2), $3); pending = ""; next }
    ' "$map"
}

table() {  # table TITLE KEY_FIELDS LIMIT: sums bytes by the key, biggest first
    local title=$1 keys=$2 limit=$3
    echo
    echo "| $title | bytes |"
    echo "|---|---:|"
    sections | awk -v keys="$keys" '
        { n = split(keys, k, ","); key = ""
          for (i = 1; i <= n; i++) key = key (i > 1 ? " in " : "") $k[i]
          sum[key] += $2 }
        END { for (key in sum) printf "%d\t%s\n", sum[key], key }' |
        sort -rn | awk -F'\t' -v limit="$limit" 'NR <= limit { printf "| %s | %d |\n", $2, $1 }'
}

{
    echo "# Where the exe's bytes go"
    echo
    echo "\`Destolo.exe\` in \`$dir\`: $bytes bytes, commit $commit."
    echo "Written by \`scripts/size-report.sh\` from the linker's map: the bytes of"
    echo "each section the linker placed, so the headers, the alignment of the"
    echo "sections in the file and the stripped symbols are not in the sums."
    echo "\`libdestolo_win32.a\` is the program and its component layer;"
    echo "\`objects.a\`, the exe's own objects (its entry, the runtime's handler it"
    echo "replaces, the resources), which CMake hands the linker as one archive; \"-\","
    echo "the C runtime's start-up and the import tables the linker makes."
    table "output section" 1 20
    table "library" 3 20
    table "object, in its library" 4,3 40
} >"$out"
echo "size-report: wrote $out ($bytes bytes)" >&2
