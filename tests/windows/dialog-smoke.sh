#!/bin/sh
# Drives the real Windows "Save Preset" dialog and the error message box
# under wine with a display (run inside xvfb-run; headless wine cancels
# every dialog at once, so only this proves the dialogs work).
#   dialog-smoke.sh SMOKE_EXE FOLDER
# FOLDER (created here) becomes the dialog's current folder; its name is not
# ASCII, so the chosen path also checks the wide-character conversion.
# xdotool types lowercase only: wine loses Shift from synthetic keys.
set -u
exe=$1
folder=$2
mkdir -p "$folder"
cd "$folder"
# Wine shows the Unix root as drive Z:.
expected="chosen: Z:$(printf '%s' "$folder" | tr '/' '\\')\\smoke.tnp"

passed=0
failed=0
verdict() {  # verdict OK WHAT
    if [ "$1" = 0 ]; then
        passed=$((passed + 1))
        printf 'ok  : %s\n' "$2"
    else
        failed=$((failed + 1))
        printf 'FAIL: %s\n' "$2"
    fi
}

# Waits until at least COUNT visible windows carry exactly the title NAME;
# prints the newest one's id.
wait_windows() {  # wait_windows NAME COUNT
    i=0
    while [ $i -lt 300 ]; do
        ids=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)
        if [ "$(printf '%s\n' "$ids" | grep -c .)" -ge "$2" ]; then
            printf '%s\n' "$ids" | tail -1
            # Give the new window a moment to take keyboard input.
            sleep 0.5
            return 0
        fi
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }

# Starts the program in the background, its output into $out.
start() {
    out=$(mktemp)
    wine "$exe" "$@" >"$out" 2>/dev/null &
    pid=$!
}
finish() {  # finish EXPECTED WHAT: waits for the program, compares its output
    wait "$pid"
    got=$(tr -d '\r' <"$out")
    rm -f "$out"
    [ "$got" = "$1" ]
    verdict $? "$2 (printed: $got)"
}
stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -f "$out"; }

# 1. A name typed without extension gets the default one, in the dialog's folder.
rm -f smoke.tnp
start
if dialog=$(wait_windows "Save Preset" 1); then
    focus "$dialog"
    xdotool type --delay 40 smoke
    xdotool key Return
    finish "$expected" "Save Preset dialog returns the typed name with .tnp"
else
    stop
    verdict 1 "Save Preset dialog appears"
fi

# 2. Choosing an existing file asks before overwriting; Yes returns it.
echo old >smoke.tnp
start
if dialog=$(wait_windows "Save Preset" 1); then
    focus "$dialog"
    xdotool type --delay 40 smoke
    xdotool key Return
    if confirm=$(wait_windows "Save Preset" 2); then
        focus "$confirm"
        xdotool key y
        finish "$expected" "overwriting asks for confirmation, then returns the file"
    else
        stop
        verdict 1 "overwriting asks for confirmation"
    fi
else
    stop
    verdict 1 "Save Preset dialog appears a second time"
fi

# 3. The error message box: caption "Error", dismissed with OK.
start --error "The file could not be saved."
if box=$(wait_windows "Error" 1); then
    focus "$box"
    xdotool key Return
    finish "dismissed" "error message box with the caption Error, closed with OK"
else
    stop
    verdict 1 "error message box appears"
fi

echo "dialog smoke: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
