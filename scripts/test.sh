#!/usr/bin/env bash
# Sets everything up, builds everything, then runs every test (window tests on the
# offscreen platform; the install and package checks on the built program).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" all
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)"
