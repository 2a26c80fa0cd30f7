#!/bin/sh
# Renders the editor window as a host first shows it (program 1) through the
# offscreen back end into docs/editor.png, the picture in the README. Run it
# after changing the artwork or the editor, and commit the new picture.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPELQA_TESTS=ON >/dev/null
cmake --build build -j "$(nproc)" --target pelqa_editor_screenshot
mkdir -p docs
./build/tests/editor/pelqa_editor_screenshot "$root/docs/editor.png"
echo "The editor's picture is in $root/docs/editor.png"
