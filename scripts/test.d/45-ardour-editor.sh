#!/bin/sh
# A real host opens the editor: Ardour's window, on a virtual display, loads
# a session whose PELQA instance has its window open. The editor part of
# the plug-in window must match the offscreen rendering of the default
# program (tests/editor/golden); then, with a window manager that gives the
# keyboard to the window clicked, xdotool turns CUTOFF one wheel notch
# down, types a program name into the name field (which takes the keyboard
# itself) and, with Ardour passing keys on, steps RESONANCE up twice with
# the arrow keys. The session Ardour then saves must hold both values, and
# the field must show the new name as the offscreen rendering does.
# Screenshots are left in build/ardour-editor*.png.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PELQA_BUILD:-$root/build}
sh "$root/scripts/install-deps.sh" "$root/scripts/packages-hosts.txt"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/vst" "$work/home/.config/ardour7"
cp "$build/pelqa.so" "$work/vst/pelqa.so"
touch -d '-2 seconds' "$work/vst/pelqa.so"
export HOME="$work/home" XDG_CACHE_HOME="$work/home/cache" LXVST_PATH="$work/vst"
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst-scanner \
    -f "$work/vst/pelqa.so" >/dev/null 2>&1 || true

# Past the first-run wizard and the audio set-up dialog: the marker file,
# and the dummy back end shown, remembered and started by itself.
touch "$work/home/.config/ardour7/.a7"
cat >"$work/home/.config/ardour7/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="" device="Silence" input-device="" output-device="" sample-rate="44100" buffer-size="1024" n-periods="2" input-latency="0" output-latency="0" input-channels="0" output-channels="0" active="1" use-buffered-io="0" midi-option="" lru="1"/>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML

PELQA_SESSION_DIR="$work/session" timeout 300 ardour7-lua "$root/tests/host/ardour/editor_session.lua" \
    >"$work/lua.txt" 2>&1 || true
ids=$(sed -n 's/^ids //p' "$work/lua.txt")
session="$work/session/editor.ardour"
if [ -z "$ids" ] || [ ! -f "$session" ]; then
    tail -n 20 "$work/lua.txt"
    echo "ardour-editor: 0 passed, 1 failed"
    exit 1
fi
route=${ids% *}
processor=${ids#* }
# The plug-in's window reopens with the session; the engine starts by itself.
sed -i -e '/<EngineHints/d' \
    -e "s|</Session>|  <Extra><UI><Window name=\"P-$route-$processor\" visible=\"1\" custom-ui=\"1\"/></UI></Extra>\n</Session>|" \
    "$session"

cat >"$work/drive.sh" <<'SH'
#!/bin/sh
# Runs inside the virtual display: start Ardour, find the plug-in window,
# photograph it, play the user, save the session.
set -u
# A window manager that gives the keyboard to the window clicked, as on a
# desktop: the host's window owns the focus, and the edit box must take it.
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
ardour "$SESSION" >"$WORK/ardour.log" 2>&1 &
pid=$!
id=""
for i in $(seq 1 90); do
    sleep 1
    id=$(xdotool search --name 'PELQA \(by Tenvik Software\)' 2>/dev/null | head -1)
    [ -n "$id" ] && break
done
if [ -z "$id" ]; then
    import -window root "$SHOTS-root.png" 2>/dev/null
    kill -9 $pid $wm 2>/dev/null
    exit 1
fi
sleep 3
import -window "$id" "$SHOTS.png"
# Where the editor lies in the host's window (its tool bar is above), found
# by the offscreen rendering of the same window; "PIXELS @ X,Y".
match=$(compare -metric AE -fuzz 16% -subimage-search "$SHOTS.png" "$GOLDEN" null: 2>&1)
echo "$match" >"$WORK/match"
top=${match##*,}
eval "$(xdotool getwindowgeometry --shell "$id")"
case "$top" in ''|*[!0-9]*) top=0 ;; esac
# One wheel notch down over CUTOFF (centre 544, 112 of the editor).
xdotool mousemove --window "$id" --sync 544 $((top + 112)) click 5
sleep 0.5
# A name typed into the field (316, 210 to 488, 226), Return to keep it.
xdotool mousemove --window "$id" --sync 400 $((top + 218)) click 1
sleep 0.5
xdotool type --delay 30 "Typed in Ardour"
xdotool key Return
sleep 1
import -window "$id" "$SHOTS-typed.png"
# Ardour passes keys on to a plug-in only while the keyboard button at the
# right of the window's tool bar is on: then arrow keys reach the knob last
# clicked, RESONANCE (centre 616, 112), two steps up.
xdotool mousemove --window "$id" --sync $((WIDTH - 25)) 17 click 1
sleep 0.5
xdotool mousemove --window "$id" --sync 616 $((top + 112)) click 1 sleep 0.3 key Up sleep 0.3 key Up
sleep 0.5
import -window "$id" "$SHOTS-keys.png"
# The button off again, or Ardour's own keys (Ctrl+S) go to the plug-in.
xdotool mousemove --window "$id" --sync $((WIDTH - 25)) 17 click 1
sleep 0.5
# Save from Ardour's main window (its title starts with the session's name).
main=$(xdotool search --name '^editor - Ardour' 2>/dev/null | head -1)
[ -n "$main" ] && xdotool windowactivate --sync "$main" 2>/dev/null
sleep 0.5
xdotool key ctrl+s
sleep 3
kill $pid
sleep 2
kill -9 $pid 2>/dev/null
kill $wm 2>/dev/null
exit 0
SH

shots="$build/ardour-editor"
passed=0
failed=0
check() {  # check WHAT CONDITION...
    what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok  : $what"
    else
        failed=$((failed + 1))
        echo "FAIL: $what"
    fi
}
# Ardour now and then fails to start on a virtual display: one more try.
opened=false
for attempt in 1 2; do
    rm -f "$shots.png" "$shots-typed.png"
    if SESSION="$session" WORK="$work" SHOTS="$shots" GOLDEN="$root/tests/editor/golden/editor-default.png" timeout 240 \
        xvfb-run -a -s "-screen 0 1280x1024x24" sh "$work/drive.sh"; then
        opened=true
        break
    fi
done
check "Ardour opens the editor" $opened

if $opened; then
    match=$(cat "$work/match")
    differing=${match%% *}
    top=${match##*,}
    echo "ardour-editor: editor found at y = $top of the plug-in window, $differing pixels differ from the offscreen rendering"
    # The same pixels as the offscreen rendering, give or take the text.
    check "the window shows the default program as rendered offscreen" \
        [ "${differing%.*}" -le 376 ] 2>/dev/null
    # The typed name is on screen, with the edit box closed: the field
    # looks as the offscreen rendering of a program of that name.
    "$build/tests/editor/pelqa_editor_screenshot" "$work/named.png" --name "Typed in Ardour"
    convert "$work/named.png" -crop "172x16+316+210" +repage "$work/name-expected.png"
    convert "$shots-typed.png" -crop "172x16+316+$((top + 210))" +repage "$work/name-shown.png"
    wrong=$(compare -metric AE -fuzz 16% "$work/name-expected.png" "$work/name-shown.png" null: 2>&1 || true)
    check "the typed name reached the plug-in and shows in the field" [ "${wrong%.*}" -le 20 ] 2>/dev/null
    cutoff=$(grep -o 'param-6="[^"]*"' "$session" | head -1 | sed 's/param-6="\(.*\)"/\1/')
    echo "ardour-editor: cutoff in the saved session: ${cutoff:-none}"
    check "the wheel notch reached the plug-in (cutoff 0.9 to 0.8)" \
        awk -v c="${cutoff:-x}" 'BEGIN { exit !(c + 0 > 0.799 && c + 0 < 0.801) }'
    resonance=$(grep -o 'param-7="[^"]*"' "$session" | head -1 | sed 's/param-7="\(.*\)"/\1/')
    echo "ardour-editor: resonance in the saved session: ${resonance:-none}"
    check "arrow keys passed on by the host reached the knob (resonance 0.6 to 0.8)" \
        awk -v c="${resonance:-x}" 'BEGIN { exit !(c + 0 > 0.799 && c + 0 < 0.801) }'
fi
echo "ardour-editor: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
