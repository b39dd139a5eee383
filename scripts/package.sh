#!/usr/bin/env bash
# Sets up and builds the game, then makes its Debian package,
# build/kobrisk_<version>_<architecture>.deb.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" package
cd "$root/build"
cpack --config CPackConfig.cmake
echo "Install it with: sudo apt install $root/build/$(ls -t kobrisk_*.deb | head -n 1)"
