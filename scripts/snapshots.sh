#!/usr/bin/env bash
# Sets everything up, then saves a picture of every window of the game into the folder
# given, filled with a sample game. Runs on Qt's offscreen platform unless
# QT_QPA_PLATFORM says otherwise (for example: xvfb-run -a env QT_QPA_PLATFORM=xcb ...).
# With --dark-desktop the pictures are taken as on a desktop with a dark colour scheme and
# a large font of its own; they should not differ from the others.
set -euo pipefail
options=()
if [ $# -eq 2 ] && [ "$1" = --dark-desktop ]; then
    options=(--dark-desktop)
    shift
fi
if [ $# -ne 1 ]; then
    echo "usage: $0 [--dark-desktop] <folder>" >&2
    exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} exec "$root/build/tests/kobrisk_snapshots" "${options[@]}" "$1"
