# Shared helpers of the end-to-end scripts: a private data folder, PNG size, log checks.
set -euo pipefail
game=$1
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

fail() { echo "FAIL: $*" >&2; [ -f "$logfile" ] && sed 's/^/  log: /' "$logfile" >&2; exit 1; }

# Width and height of a PNG file, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }
