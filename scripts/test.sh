#!/bin/sh
# Builds everything and runs every test: the normal build, then the
# ThreadSanitizer build for the tests labelled "tsan", then any further
# test stages found in scripts/test.d (run in name order).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh scripts/packages.txt
jobs=$(nproc)

# The file-format tests also run under a comma-decimal locale.
locale -a 2>/dev/null | grep -qi "^de_DE.utf8$" || localedef -i de_DE -f UTF-8 de_DE.UTF-8

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPELQA_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" -LE tsan)

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELQA_TSAN=ON -DPELQA_TESTS=ON \
    -DPELQA_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target pelqa_tsan_tests
(cd build-tsan && ctest --output-on-failure -L tsan)

for stage in scripts/test.d/*.sh; do
    [ -e "$stage" ] || continue
    echo "== $stage"
    sh "$stage"
done
