#!/bin/sh
# The host torture (tests/fuzz/TortureHost.cpp) under AddressSanitizer and
# UndefinedBehaviorSanitizer: 100 instances driven by random host calls for
# 30 seconds, two seeds side by side, under Xvfb when there is no display so
# the editor cycles run too. Uses the build of 60-fuzz.sh.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"
seconds=${PELQA_TORTURE_SECONDS:-30}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELQA_FUZZ=ON -DPELQA_TESTS=ON -DPELQA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target torture_host >/dev/null

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
# The editor draws text: fontconfig keeps its font caches for the life of
# the process, which is not a leak of ours.
export LSAN_OPTIONS="suppressions=$root/tests/toolkit/lsan.supp"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run() {
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
        xvfb-run -a -s "-screen 0 1024x768x24" "$build/tests/fuzz/torture_host" "$seconds" "$1"
    else
        "$build/tests/fuzz/torture_host" "$seconds" "$1"
    fi >"$build/torture_$1.log" 2>&1
}
passed=0
failed=0
run 1 & first=$!
run 2 & second=$!
for pair in "1:$first" "2:$second"; do
    seed=${pair%%:*}
    if wait "${pair#*:}"; then
        tail -1 "$build/torture_$seed.log"
        passed=$((passed + 1))
    else
        echo "host torture seed $seed: FAILED (build-fuzz/torture_$seed.log)"
        grep -E 'torture:|ERROR|runtime error|SUMMARY' "$build/torture_$seed.log" | head -5
        failed=$((failed + 1))
    fi
done
echo "host torture: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
