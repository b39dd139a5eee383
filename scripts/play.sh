#!/usr/bin/env bash
# Sets everything up, then starts the game in the folder it was started from (the high
# score file HiScores.dat lives there).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
exec "$root/build/kobrisk" "$@"
