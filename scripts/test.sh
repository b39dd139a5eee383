#!/usr/bin/env bash
# Sets everything up, builds everything, then runs every test (window tests on the
# offscreen platform; the install and package checks on the built program). Then builds
# the window-free library and its tests, and the program with its end test, again with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/, and runs them with
# the fuzzers' kept inputs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" all
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)"

sanitize="$root/build-sanitize"
cmake -S "$root" -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOBRISK_SANITIZE=ON
cmake --build "$sanitize" --target kobrisk_core_tests tst_programend --parallel "$(nproc)"
cd "$sanitize"
ctest --output-on-failure --parallel "$(nproc)" -L "core|programend"
