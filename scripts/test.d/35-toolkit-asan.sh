#!/bin/sh
# The toolkit's tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer: reference counting must neither leak nor
# release twice, whatever order frames, views and bitmaps go away in.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-asan"
jobs=$(nproc)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELQA_ASAN=ON \
    -DPELQA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target toolkit_tests
cd "$build/tests/toolkit"
if ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$root/tests/toolkit/lsan.supp" ./toolkit_tests; then
    echo "toolkit asan: 1 passed, 0 failed"
else
    echo "toolkit asan: 0 passed, 1 failed"
    exit 1
fi
