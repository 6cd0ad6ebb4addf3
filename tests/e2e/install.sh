#!/usr/bin/env bash
# Installs the build into a temporary root, then starts the installed program: it finds its data in
# ../share/vexlies, says so in the log, and shows the title screen.
source "$(dirname "$0")/lib.sh"
build=$4
[ -n "${DISPLAY:-}" ] || { echo "SKIP: needs an X display (run under xvfb-run)"; exit 77; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }
root=$work/root/usr
for file in bin/vexlies share/vexlies/assets/settings.xml share/applications/vexlies.desktop \
    share/metainfo/games.dunmoor.vexlies.metainfo.xml share/icons/hicolor/48x48/apps/vexlies.png \
    share/icons/hicolor/scalable/apps/vexlies.svg share/man/man6/vexlies.6.gz share/doc/vexlies/copyright; do
    [ -f "$root/$file" ] || fail "not installed: $file"
done

start_windowed
"$root/bin/vexlies" --wait-clock --quit-after=2500 --screenshot=1500:"$work/shot.png" || fail "installed program: exit code $?"
grep -q ": Game data: $root/share/vexlies (installed beside the program)$" "$logfile" ||
    fail "the installed program did not find its data beside it"
[ -f "$work/shot.png" ] || fail "no screenshot"
verdict=$("$2" "$work/shot.png" "$3/title.png" 2 1100) ||
    fail "installed title screen differs: $verdict (this run's picture: $(keep_picture "$work/shot.png" install_title.actual.png))"
echo "ok: installed into a temporary root; the installed program found its data and showed the title screen"
