#!/bin/sh
# Installs the Debian packages listed in the given files that are missing.
# Usage: install-deps.sh FILE...
set -eu
missing=""
for list in "$@"; do
    for pkg in $(grep -v '^#' "$list" | sed 's/#.*//'); do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing="$missing $pkg"
    done
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
