#!/usr/bin/env bash
# Sets up and builds the game (only what changed), then starts it in the folder it was
# started from, where it keeps the high score file HiScores.dat.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" game
exec "$root/build/app/kobrisk" "$@"
