#!/bin/sh
# The Debian package: built with cpack, installed with dpkg -i, the
# installed program renders through the installed plug-in, and dpkg -r
# removes every file again. Skipped when a pelqa package is installed
# already (the machine's own, not ours to replace).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build"
if dpkg-query -W -f='${Status}' pelqa 2>/dev/null | grep -q "install ok installed"; then
    echo "package: skipped (a pelqa package is installed already)"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"; dpkg -r pelqa >/dev/null 2>&1 || true' EXIT

(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { tail "$work/cpack.log"; exit 1; }
deb="$build/pelqa_$(sed -n 's/^project(pelqa VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")_$(dpkg --print-architecture).deb"

passed=0
failed=0
check() {
    name=$1
    shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi
}
check "package built" [ -f "$deb" ]
check "dependencies filled in" sh -c "dpkg-deb -f '$deb' Depends | grep -q libjack"
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || cat "$work/dpkg.log"
files=$(dpkg -L pelqa | while read -r f; do [ -f "$f" ] && echo "$f"; done)
check "plug-in installed" [ -f /usr/lib/vst/pelqa.so ]
check "manual page installed" [ -f /usr/share/man/man1/pelqa.1.gz ]
check "demo song installed" [ -f /usr/share/pelqa/demo.mid ]
check "version" sh -c "/usr/bin/pelqa --version | grep -q '^pelqa '"
check "render from the installed files" \
    sh -c "cd '$work' && /usr/bin/pelqa render /usr/share/pelqa/demo.mid -o demo.wav >/dev/null && [ -s demo.wav ]"
dpkg -r pelqa >/dev/null 2>&1
left=""
for f in $files; do [ -e "$f" ] && left="$left $f"; done
check "dpkg -r removes every file" [ -z "$left" ]
echo "package: $passed passed, $failed failed"
[ "$failed" = 0 ]
