#!/bin/sh
# A real Linux host's plug-in scanner must recognise the library as an
# instrument with our identity. The scanner exits 0 even when it cannot load
# a plug-in: the cache file it writes is the verdict.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
sh "$root/scripts/install-deps.sh" "$root/scripts/packages-hosts.txt"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/build/pelqa.so" "$work/pelqa.so"
# The scanner ignores a cache entry for a library changed within the same second.
touch -d '-2 seconds' "$work/pelqa.so"
HOME="$work" XDG_CACHE_HOME="$work/cache" LD_LIBRARY_PATH=/usr/lib/ardour7 \
    timeout 120 /usr/lib/ardour7/ardour-vst-scanner -f "$work/pelqa.so" >/dev/null 2>&1 || true

cache=$(find "$work/cache" -name '*.v2i' 2>/dev/null | head -n 1)
if [ -z "$cache" ]; then
    echo "host scan: no cache entry written: the scanner could not load pelqa.so"
    echo "hostscan: 0 passed, 1 failed"
    exit 1
fi
failed=0
for expected in 'id="760438320"' 'name="PELQA"' 'creator="Tenvik Software"' \
    'n_inputs="0"' 'n_outputs="2"' 'is_instrument="1"' 'can_process_replace="1"' \
    'n_midi_inputs="1"'; do
    if ! grep -q "$expected" "$cache"; then
        echo "host scan: missing $expected"
        failed=$((failed + 1))
    fi
done
if [ "$failed" -ne 0 ]; then
    cat "$cache"
    echo "hostscan: 0 passed, 1 failed"
    exit 1
fi
echo "hostscan: 1 passed, 0 failed"
