#!/bin/sh
# The real zenity on a virtual display: xdotool types a name without
# extension into the save dialog, then dismisses the error message.
# Exits 77 (skipped) when a tool is missing.
set -u
program=$1
for tool in xvfb-run xdotool zenity; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool: skipped"; exit 77; }
done
dir=$(mktemp -d /tmp/pelqa-zenity-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/run.sh" <<EOS
(
    id=\$(xdotool search --sync --onlyvisible --name '^Save Preset\$' | head -1)
    sleep 2
    xdotool windowfocus --sync "\$id"
    xdotool type --delay 20 '$dir/smoke'
    sleep 0.3
    xdotool key Return
    id=\$(xdotool search --sync --onlyvisible --name '^Error\$' | head -1)
    echo "\$id" > '$dir/error-window'
    sleep 1
    xdotool windowfocus --sync "\$id"
    xdotool key Return
) &
timeout 60 "$program"
EOS
out=$(xvfb-run -a -s "-screen 0 1024x768x24" sh "$dir/run.sh" 2>/dev/null)
if [ "$out" != "$dir/smoke.tnp" ]; then
    echo "chose '$out', expected '$dir/smoke.tnp'"
    exit 1
fi
if [ ! -s "$dir/error-window" ]; then
    echo "no window titled Error was shown"
    exit 1
fi
echo "chose $out and saw the error message"
