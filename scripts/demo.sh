#!/bin/sh
# Builds the plug-in and the command-line tool, then renders the bundled
# demo song through the plug-in into out/demo.wav. It configures build/
# exactly as scripts/test.sh does: options switched off here would stay in
# build/'s cache and leave the test run without its tests.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh scripts/packages.txt
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target pelqa pelqa_cli
mkdir -p out
./build/pelqa render -o "$root/out/demo.wav" "$@"
echo "The demo song is in $root/out/demo.wav"
