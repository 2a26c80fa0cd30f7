#!/bin/sh
# The Windows target: cross-builds pelqa.dll and the tests with mingw-w64,
# checks the DLL's export and import tables, runs the tests that need no
# window under wine (the toolkit's among them, drawing with GDI+), loads the
# DLL in a host of ours and compares its render with the Linux library's,
# compares the toolkit's GDI+ pictures with its Cairo ones, and under Xvfb
# drives a real file dialog, the toolkit's Win32 windows and the DLL's editor.
set -eu
started=$(date +%s)
root=$(cd "$(dirname "$0")/../.." && pwd)
sh "$root/scripts/install-deps.sh" "$root/scripts/packages-windows.txt"
jobs=$(nproc)
win="$root/build-win"
# The Linux counterpart that the DLL's render is compared with: the normal
# build that scripts/test.sh has just made (PELQA_LINUX_BUILD names another
# one), brought up to date for the two targets needed here.
linux=${PELQA_LINUX_BUILD:-$root/build}
# Doubles may differ in the last bits where the C libraries' exp, pow, sin
# and cos do; anything beyond this share of the peak is a real difference.
bound=1e-9

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
trap 'stop_wine; rm -rf "$work"' EXIT

# A throw-away prefix takes half a minute to make: it is made while the
# compilers run. Everything until the dialog test runs without a display.
headless() { env -u DISPLAY "$@"; }
headless wineboot -i >/dev/null 2>&1 &
booting=$!

cmake -S "$root" -B "$win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPELQA_BENCH=OFF >/dev/null
cmake --build "$win" -j "$jobs"
[ -f "$linux/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$linux" -DCMAKE_BUILD_TYPE=Release -DPELQA_BENCH=OFF >/dev/null
cmake --build "$linux" -j "$jobs" --target pelqa pelqa_render_host pelqa_toolkit_picture


passed=0
failed=0
check() {  # check WHAT COMMAND...: runs the command, counts its verdict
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

# Export table: exactly the two entry names. Import table: system DLLs only
# (the C++ runtime and winpthreads are linked in statically).
x86_64-w64-mingw32-objdump -p "$win/pelqa.dll" >"$work/pe.txt"
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' "$work/pe.txt" |
    sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
check "pelqa.dll exports VSTPluginMain and main only (found: $exports)" \
    test "$exports" = "VSTPluginMain main "
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' "$work/pe.txt" | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
foreign=""
for dll in $imports; do
    case "$dll" in
    kernel32.dll | msvcrt.dll | user32.dll | gdi32.dll | comdlg32.dll | ole32.dll | \
        oleaut32.dll | gdiplus.dll | advapi32.dll | shell32.dll | shlwapi.dll | \
        comctl32.dll | uuid.dll | ucrtbase.dll | api-ms-win-*) ;;
    *) foreign="$foreign $dll" ;;
    esac
done
check "pelqa.dll imports system DLLs only ($imports)" test -z "$foreign"

wait "$booting" || true
run_ctest() { (cd "$win" && headless ctest --output-on-failure -j "$jobs"); }
check "cross-built tests pass under wine" run_ctest

# The DLL in a folder whose name is not ASCII: the host loads it by its
# wide-character path.
plugins="$work/Plug-ins Ä€"
mkdir -p "$plugins"
cp "$win/pelqa.dll" "$plugins/pelqa.dll"
check "the Windows host loads pelqa.dll, finds its identity and renders" \
    headless wine "$win/tests/windows/pelqa_render_host.exe" "$plugins/pelqa.dll" "$work/windows.raw"
check "the same host on Linux renders through pelqa.so" \
    "$linux/tests/windows/pelqa_render_host" "$linux/pelqa.so" "$work/linux.raw"
check "the Windows and Linux renders agree" \
    "$linux/tests/windows/pelqa_render_host" --compare "$work/linux.raw" "$work/windows.raw" "$bound"

# The editor's artwork, controls and open menu drawn by GDI+ (in a plain
# prefix, where "Arial" is missing and the fallback font is used) and by
# Cairo: same geometry, shapes within rounding, text within bounds.
pictures() {
    headless wine "$win/tests/toolkit/pelqa_toolkit_picture.exe" "$work/picture-windows" &&
        "$linux/tests/toolkit/pelqa_toolkit_picture" "$work/picture-linux" &&
        "$linux/tests/toolkit/pelqa_toolkit_picture" --compare "$work/picture-linux.raw" \
            "$work/picture-windows.raw"
}
check "the toolkit's GDI+ pictures match its Cairo ones" pictures

# A real dialog and message box need a display: a fresh wineserver under
# Xvfb, never the headless one (mixing the two in one prefix misbehaves).
stop_wine
smoke() {
    timeout 180 xvfb-run -a -s "-screen 0 1024x768x24" \
        sh "$root/tests/windows/dialog-smoke.sh" "$win/tests/windows/pelqa_dialog_smoke.exe" \
        "$work/Presets Klänge €"
}
check "real file dialog and message box under Xvfb, driven by xdotool" smoke
stop_wine

# The toolkit's frames in Win32 windows: painting, a knob dragged out of the
# window, the wheel, keys and the clipboard, the menu's pop-up, several
# frames, a host that destroys its window first, 50 open/close cycles.
windows() {
    timeout 180 xvfb-run -a -s "-screen 0 1024x768x24" \
        wine "$win/tests/windows/win32_window_tests.exe"
}
check "the toolkit's Win32 windows under Xvfb" windows
stop_wine

# The real editor of pelqa.dll in a host window of ours: effEditOpen, a
# knob dragged, the splash opened and closed, open and close again, the
# host's window destroyed first. Its capture is compared with the Linux
# offscreen reference. Text drawn with another font differs in a few hundred
# pixels; the artwork moved by one pixel differs in some 27000: the bound
# lies well between.
editor_host() {
    timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" \
        wine "$win/tests/windows/pelqa_editor_host.exe" "$plugins/pelqa.dll" "$work/editor.ppm"
}
check "the editor of pelqa.dll under Xvfb: opens, draws, follows the mouse, closes" editor_host
stop_wine
editor_matches() {
    [ -f "$work/editor.ppm" ] || return 1
    convert "$work/editor.ppm" "$win/editor-windows.png" || return 1
    size=$(identify -format '%wx%h' "$win/editor-windows.png")
    [ "$size" = "856x440" ] || { echo "editor capture is $size"; return 1; }
    differing=$(compare -metric AE -fuzz 10% "$root/tests/editor/golden/editor-default.png" \
        "$win/editor-windows.png" "$win/editor-difference.png" 2>&1 >/dev/null) || true
    echo "editor capture: $differing of 376640 pixels differ beyond 10% (bound $editor_bound)"
    case "$differing" in '' | *[!0-9]*) return 1 ;; esac
    [ "$differing" -le "$editor_bound" ]
}
editor_bound=3000
check "the editor on Windows looks like the Linux reference" editor_matches

echo "windows: $passed passed, $failed failed in $(($(date +%s) - started)) s"
[ "$failed" -eq 0 ]
