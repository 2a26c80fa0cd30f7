#!/bin/sh
# The X11 back end on a virtual display: embedding in a host's window, exact
# pixels on screen, pointer, wheel and keys driven by xdotool, keys after a
# change of layout, pop-ups with their pointer grab, a host that destroys its
# window first, several windows at once, and a hundred open/close cycles
# without growth; then the toolkit's frame in such a window: a knob dragged
# and wheeled, the option menu chosen from and dismissed, the name field
# typed into. Once more on a 16-bit screen, where pixels must be converted
# before they are sent.
# Then the plug-in's own editor, loaded from pelqa.so by a small host: a
# knob dragged and wheeled, program 4 picked from the menu, a name typed,
# the splash screen opened and closed, a hundred open/close cycles.
# Screenshots of a test frame, of its open menu and of the editor are left
# in the test folder (x11-frame.png, x11-menu.png, x11-editor.png).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PELQA_BUILD:-$root/build}
tests="$build/tests/x11/x11_window_tests"
if [ ! -x "$tests" ]; then
    echo "x11: $tests is not built"
    echo "x11: 0 passed, 1 failed"
    exit 1
fi

passed=0
failed=0
run() {  # run WHAT DEPTH [ARGS...]
    what=$1
    depth=$2
    shift 2
    # -noreset: the server must not restart between two of our connections.
    if xvfb-run -a -s "-screen 0 1024x768x$depth -noreset" timeout 300 "$@"; then
        passed=$((passed + 1))
        echo "ok  : $what"
    else
        failed=$((failed + 1))
        echo "FAIL: $what"
    fi
}
cd "$build/tests/x11"
run "X11 window back end and toolkit frame, 24-bit screen" 24 "$tests"
run "X11 window back end, 16-bit screen" 16 "$tests" --gtest_filter='*Present*'
editor_tests="$build/tests/x11/x11_editor_tests"
if [ -x "$editor_tests" ]; then
    run "the plug-in's editor in a small host, 24-bit screen" 24 "$editor_tests"
fi

echo "x11: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
