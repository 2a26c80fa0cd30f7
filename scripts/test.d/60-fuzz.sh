#!/bin/sh
# The libFuzzer harnesses (tests/fuzz): the program-line, number, preset-file,
# bank-file and MIDI-file readers and the plug-in's event intake, each for
# 30 seconds under AddressSanitizer and UndefinedBehaviorSanitizer, from the
# committed seed corpora, two at a time. New inputs go to a scratch corpus
# in the build folder; a crash leaves its input in build-fuzz/crashes.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"
seconds=${PELQA_FUZZ_SECONDS:-30}
names="ProgramLine Number PresetFile BankFile MidiFile HostEvents"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELQA_FUZZ=ON -DPELQA_TESTS=ON -DPELQA_BENCH=OFF >/dev/null
targets=""
for name in $names; do targets="$targets fuzz_$name"; done
cmake --build "$build" -j "$(nproc)" --target $targets torture_host >/dev/null
mkdir -p "$build/crashes"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

fuzz() {
    mkdir -p "$build/corpus/$1"
    "$build/tests/fuzz/fuzz_$1" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$1-" \
        "$build/corpus/$1" "$root/tests/fuzz/corpus/$1" >"$build/fuzz_$1.log" 2>&1
}

passed=0
failed=0
set -- $names
while [ $# -gt 0 ]; do
    first=$1
    shift
    second=${1:-}
    [ $# -gt 0 ] && shift
    fuzz "$first" & a=$!
    b=
    if [ -n "$second" ]; then fuzz "$second" & b=$!; fi
    for pair in "$first:$a" "$second:$b"; do
        name=${pair%%:*}
        pid=${pair#*:}
        [ -n "$name" ] || continue
        if wait "$pid"; then
            runs=$(grep -m1 'stat::number_of_executed_units' "$build/fuzz_$name.log" | awk '{print $2}')
            echo "fuzz $name: ${runs:-?} runs, no fault"
            passed=$((passed + 1))
        else
            echo "fuzz $name: FAILED (build-fuzz/fuzz_$name.log)"
            grep -E 'ERROR|runtime error|SUMMARY' "$build/fuzz_$name.log" | head -5
            failed=$((failed + 1))
        fi
    done
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
