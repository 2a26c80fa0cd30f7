#!/bin/sh
# The toolkit's and the editor's tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer: reference counting must neither leak nor
# release twice, whatever order frames, views, value boxes and bitmaps go
# away in, and nothing may reach a plug-in that is being destroyed.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-asan"
jobs=$(nproc)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELQA_ASAN=ON \
    -DPELQA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target toolkit_tests editor_tests
passed=0
failed=0
for tests in toolkit/toolkit_tests editor/editor_tests; do
    if (cd "$build/tests/$(dirname "$tests")" &&
        ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        LSAN_OPTIONS="suppressions=$root/tests/toolkit/lsan.supp" "./$(basename "$tests")"); then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $tests"
    fi
done
echo "toolkit asan: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
