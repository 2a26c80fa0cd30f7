#!/bin/sh
# Builds the plug-in and the command-line tool, then renders the bundled
# demo song through the plug-in into out/demo.wav.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh scripts/packages.txt
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPELQA_TESTS=OFF -DPELQA_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"
mkdir -p out
./build/pelqa render -o "$root/out/demo.wav" "$@"
echo "The demo song is in $root/out/demo.wav"
