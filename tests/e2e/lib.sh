# Shared helpers of the end-to-end scripts: a private data folder, PNG size, log checks.
set -euo pipefail
game=$1
build=${4:-$(dirname "$game")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data
export SDL_AUDIODRIVER=dummy
logfile="$XDG_DATA_HOME/Dunmoor Games/Vexlies/logfile.txt"
prefsfile="$XDG_DATA_HOME/Dunmoor Games/Vexlies/prefs.dat"
# The preferences tool beside the program, keyed as the shipped settings key the game's file.
skprefs="$(dirname "$game")/skprefs"
prefskey=$(sed -n 's:.*<encryptionkey>\(.*\)</encryptionkey>.*:\1:p' "$(dirname "$0")/../../assets/settings.xml")
prefs() { "$skprefs" --key="$prefskey" "$prefsfile" "$@"; }
# A first start is full screen; the end-to-end runs look at the 800 × 600 window instead.
start_windowed() { prefs set fullscreen 0 >/dev/null; }

# SKERRY_UPDATE_GOLDEN=1 stores this run's screenshots as the new expected pictures: nothing is compared then, and the
# test reports itself skipped (exit 77), never passed.
store_golden() { # picture expected...
    [ "${SKERRY_UPDATE_GOLDEN:-}" = 1 ] || return 0
    while [ $# -ge 2 ]; do
        cp "$1" "$2" && echo "stored $2"
        shift 2
    done
    echo "SKIP: stored the expected pictures (SKERRY_UPDATE_GOLDEN=1); nothing compared"
    exit 77
}

# Keeps a screenshot of a failed comparison in the build folder (the scripts' fourth argument) for a look, and
# answers where it is.
keep_picture() { # picture name
    cp "$1" "$build/$2" && echo "$build/$2"
}

fail() { echo "FAIL: $*" >&2; [ -f "$logfile" ] && sed 's/^/  log: /' "$logfile" >&2; exit 1; }

# Width and height of a PNG file, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }
