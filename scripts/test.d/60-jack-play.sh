#!/bin/sh
# pelqa play on a JACK server of its own (the dummy back end: no sound card):
# a phrase sent in by our test client comes out exactly as `pelqa render`
# makes it; no server and a server that goes away end with status 3; SIGTERM
# saves the state, which the next start loads; a damaged state file is set
# aside.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build"
pelqa="$build/pelqa"
phrase="$build/jack_phrase"

work=$(mktemp -d)
export JACK_DEFAULT_SERVER="pelqa-test-$$" XDG_DATA_HOME="$work/data" JACK_NO_AUDIO_RESERVATION=1
unset DISPLAY
jackd_pid=""
play_pid=""
xvfb_pid=""
cleanup() {
    [ -n "$play_pid" ] && kill "$play_pid" 2>/dev/null || true
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    # A server killed under its clients leaves their semaphores behind.
    rm -f /dev/shm/jack_sem.*_"$JACK_DEFAULT_SERVER"_* 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() {  # check NAME CONDITION...
    name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $name"
        for f in "$work"/*.out "$work"/*.err; do [ -s "$f" ] && sed "s|^|  $(basename "$f"): |" "$f"; done
    fi
}

start_server() {
    jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
    jackd_pid=$!
    for _ in $(seq 50); do
        jack_lsp >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "jackd did not start"
    cat "$work/jackd.log"
    exit 1
}

# start_play NAME ARGS...: pelqa play in the background, until it has joined.
start_play() {
    name=$1
    shift
    "$pelqa" play "$@" >"$work/$name.out" 2>"$work/$name.err" &
    play_pid=$!
    for _ in $(seq 100); do
        grep -q '^playing' "$work/$name.out" 2>/dev/null && return 0
        kill -0 "$play_pid" 2>/dev/null || return 0
        sleep 0.1
    done
}

# stop_play SIGNAL: sends it and sets $status to pelqa's exit status.
stop_play() {
    kill -"$1" "$play_pid" 2>/dev/null || true
    status=0
    wait "$play_pid" || status=$?
    play_pid=""
}

# No server at all: one line, status 3.
status=0
"$pelqa" play --no-gui >"$work/none.out" 2>"$work/none.err" || status=$?
check "no server: exit status 3" [ "$status" = 3 ]
check "no server: one line" [ "$(wc -l <"$work/none.err")" = 1 ]
check "no server: says so" grep -q "no JACK server is running" "$work/none.err"

start_server
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\034\0\220\074\144\060\220\100\144\060\200\074\0\0\220\103\120\140\200\100\0\0\200\103\0\0\377\057\0' \
    >"$work/phrase.mid"

# The phrase played live equals the render, sample for sample.
"$pelqa" render "$work/phrase.mid" --program 15 --rate 48000 --block 256 --format float \
    -o "$work/render.wav" >/dev/null
start_play live --no-gui --program 15
"$phrase" play "$work/phrase.mid" "$work/recorded.wav" 3 >"$work/phrase.out" 2>"$work/phrase.err" || true
check "live equals render" "$phrase" compare "$work/recorded.wav" "$work/render.wav"

# SIGTERM ends it cleanly, with the state saved and the summary shown.
stop_play TERM
check "SIGTERM: exit status 0" [ "$status" = 0 ]
check "SIGTERM: summary" grep -Eq '^[0-9]+ min [0-9]{2} s played, [0-9]+ xruns?$' "$work/live.out"
check "SIGTERM: bank saved" grep -q "^PELQA Preset Bank" "$work/data/pelqa/state.tnb"
check "SIGTERM: program saved" [ "$(cat "$work/data/pelqa/program")" = 15 ]

# The next start plays the saved program.
start_play again --no-gui
check "state loaded" grep -q '^playing "303 Saw Bass"' "$work/again.out"
stop_play INT
check "SIGINT: exit status 0" [ "$status" = 0 ]

# A damaged state file is reported in one line, set aside, and the factory
# bank is used; the next save writes a good one.
head -c 200 "$work/data/pelqa/state.tnb" >"$work/damaged"
cp "$work/damaged" "$work/data/pelqa/state.tnb"
start_play damaged --no-gui
stop_play TERM
check "damaged: one line" [ "$(grep -c damaged "$work/damaged.err")" = 1 ]
check "damaged: factory program" grep -q '^playing "5th Sweep Pad"' "$work/damaged.out"
aside=$(ls "$work/data/pelqa/" | grep '^state.tnb.damaged-' || true)
check "damaged: set aside" cmp -s "$work/damaged" "$work/data/pelqa/$aside"
check "damaged: saved anew" [ "$(grep -c . "$work/data/pelqa/state.tnb")" = 100 ]

# The editor in its window under Xvfb: a drag on the volume knob changes
# the sound, and closing the window ends play cleanly.
rm -f "$work"/*.out "$work"/*.err
Xvfb -displayfd 3 -screen 0 1024x600x24 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
start_play window --program 15
window=""
for _ in $(seq 50); do
    window=$(xdotool search --name '^PELQA$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
check "window: appears" [ -n "$window" ]
if [ -n "$window" ]; then
    check "window: 856 x 440" sh -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: 856x440'"
    xdotool mousemove --window "$window" 384 352 mousedown 1 sleep 0.2 \
        mousemove --window "$window" 384 380 sleep 0.2 mousemove --window "$window" 384 420 \
        sleep 0.2 mouseup 1
    sleep 0.3
    "$phrase" play "$work/phrase.mid" "$work/dragged.wav" 3 >/dev/null 2>&1 || true
    check "window: the knob drag changes the sound" \
        sh -c "! '$phrase' compare '$work/dragged.wav' '$work/render.wav' >/dev/null 2>&1"
    xdotool windowclose "$window" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$play_pid" 2>/dev/null || break; sleep 0.1; done
    check "window: closing it ends play" sh -c "! kill -0 $play_pid 2>/dev/null"
fi
stop_play TERM
check "window: exit status 0" [ "$status" = 0 ]
check "window: volume saved" sh -c "sed -n 17p '$work/data/pelqa/state.tnb' | grep -vq ' 1 303 Saw Bass'"
unset DISPLAY

# Without a display it says so and plays on; the server going away while it
# plays ends it with one line and status 3.
rm -f "$work"/*.out "$work"/*.err
start_play gone
check "no display: says so" grep -q "no display: playing without a window" "$work/gone.out"
kill "$jackd_pid"
wait "$jackd_pid" 2>/dev/null || true
jackd_pid=""
for _ in $(seq 50); do kill -0 "$play_pid" 2>/dev/null || break; sleep 0.1; done
stop_play TERM
check "server gone: exit status 3" [ "$status" = 3 ]
check "server gone: says so" grep -q "the JACK server shut down" "$work/gone.err"

echo "jackplay: $passed passed, $failed failed"
[ "$failed" = 0 ]
