#!/bin/sh
# Drives the real Windows "Save Preset" and "Load Preset" dialogs and the
# error message box under wine with a display (run inside xvfb-run;
# headless wine cancels every dialog at once, so only this proves the
# dialogs work).
#   dialog-smoke.sh SMOKE_EXE FOLDER
# FOLDER (created here) becomes the dialog's current folder; its name is not
# ASCII, so the chosen path also checks the wide-character conversion.
# xdotool types lowercase only: wine loses Shift from synthetic keys.
set -u
exe=$1
folder=$2
mkdir -p "$folder"
cd "$folder"
rm -f smoke.tnp
# Wine shows the Unix root as drive Z:.
expected="chosen: Z:$(printf '%s' "$folder" | tr '/' '\\')\\smoke.tnp"

passed=0
failed=0
verdict() {  # verdict STATUS WHAT
    if [ "$1" = 0 ]; then
        passed=$((passed + 1))
        printf 'ok  : %s\n' "$2"
    else
        failed=$((failed + 1))
        printf 'FAIL: %s\n' "$2"
    fi
}

# Polls up to 30 s; the first wine start with a display is the slow one.
poll() {  # poll COMMAND...: until the command succeeds
    i=0
    while [ $i -lt 300 ]; do
        "$@" && return 0
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

# At least COUNT visible windows titled exactly NAME; the newest one's id
# goes into $window.
has_windows() {  # has_windows NAME COUNT
    ids=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)
    [ "$(printf '%s\n' "$ids" | grep -c .)" -ge "$2" ] || return 1
    window=$(printf '%s\n' "$ids" | tail -1)
}
wait_window() {  # wait_window NAME COUNT: waits, then focuses it
    poll has_windows "$1" "$2" || return 1
    sleep 0.5  # a new window takes keyboard input a moment after it maps
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
}

out=$(mktemp)
has_lines() { [ "$(grep -c . "$out")" -ge "$1" ]; }
# Waits for the program's Nth line and compares it.
expect_line() {  # expect_line N EXPECTED WHAT
    poll has_lines "$1"
    got=$(sed -n "$1p" "$out" | tr -d '\r')
    [ "$got" = "$2" ]
    verdict $? "$3 (printed: $got)"
}

wine "$exe" >"$out" 2>/dev/null &
pid=$!
steps() {
    # 1. A name typed without extension gets the default one, in the
    #    dialog's current folder.
    wait_window "Save Preset" 1 || { verdict 1 "Save Preset dialog appears"; return; }
    xdotool type --delay 40 smoke
    xdotool key Return
    expect_line 1 "$expected" "Save Preset dialog returns the typed name with .tnp"

    # 2. Choosing an existing file asks before overwriting; Yes returns it.
    echo old >smoke.tnp
    wait_window "Save Preset" 1 || { verdict 1 "Save Preset dialog appears again"; return; }
    xdotool type --delay 40 smoke
    xdotool key Return
    wait_window "Save Preset" 2 || { verdict 1 "overwriting asks for confirmation"; return; }
    xdotool key y
    expect_line 2 "$expected" "overwriting asks for confirmation, then returns the file"

    # 3. The "Load Preset" dialog returns the existing file. (Wine checks
    #    that a name exists before it adds the default extension, so the
    #    name is typed whole.)
    wait_window "Load Preset" 1 || { verdict 1 "Load Preset dialog appears"; return; }
    xdotool type --delay 40 smoke.tnp
    xdotool key Return
    expect_line 3 "$expected" "Load Preset dialog returns the existing file"

    # 4. The error message box: caption "Error", closed with OK.
    wait_window "Error" 1 || { verdict 1 "error message box appears"; return; }
    xdotool key Return
    expect_line 4 "dismissed" "error message box with the caption Error, closed with OK"
}
steps
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -f "$out"

echo "dialog smoke: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
