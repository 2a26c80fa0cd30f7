#!/bin/sh
# The command-line tool renders through a peer synth from Debian, the way we
# compare sound and speed; ctest skips that test while the peer is missing,
# so it runs again here once the host packages are installed.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
sh "$root/scripts/install-deps.sh" "$root/scripts/packages-hosts.txt"
cd "$root/build"
ctest --output-on-failure --no-tests=error -R 'Cli.RendersThroughAPeerInstrument'
