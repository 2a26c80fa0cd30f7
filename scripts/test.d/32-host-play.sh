#!/bin/sh
# A real host plays the plug-in: Ardour's engine (headless, on its dummy
# audio back end) loads pelqa.so as a track's instrument, a chord is played
# into it, and the master bus must go from silence to sound.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
sh "$root/scripts/install-deps.sh" "$root/scripts/packages-hosts.txt"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/vst" "$work/home/.config/ardour7/scripts"
cp "$root/build/pelqa.so" "$work/vst/pelqa.so"
touch -d '-2 seconds' "$work/vst/pelqa.so"
cp "$root/tests/host/ardour/test_chord.lua" "$work/home/.config/ardour7/scripts/"
export HOME="$work/home" XDG_CACHE_HOME="$work/home/cache" LXVST_PATH="$work/vst"
# Ardour reads what its own scanner found; the scanner runs once per library.
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst-scanner \
    -f "$work/vst/pelqa.so" >/dev/null 2>&1 || true

PELQA_SESSION_DIR="$work/session" timeout 300 ardour7-lua "$root/tests/host/ardour/play.lua" \
    >"$work/out.txt" 2>&1 || true
before=$(sed -n 's/^before //p' "$work/out.txt")
after=$(sed -n 's/^after //p' "$work/out.txt")
instrument=$(sed -n 's/^instrument //p' "$work/out.txt")
echo "host play: instrument '$instrument', master peak before ${before:-?} dBFS, after ${after:-?} dBFS"
if [ "$instrument" = PELQA ] && [ -n "$before" ] && [ -n "$after" ] &&
    awk -v b="$before" -v a="$after" 'BEGIN { exit !((b == "-inf" || b + 0 < -90) && a + 0 > -40 && a + 0 < 12) }'; then
    echo "hostplay: 1 passed, 0 failed"
else
    tail -n 20 "$work/out.txt"
    echo "hostplay: 0 passed, 1 failed"
    exit 1
fi
