#!/usr/bin/env bash
# Runs the fuzz targets with libFuzzer, one after the other, for a given time each:
#
#     scripts/fuzz.sh [seconds] [target ...]
#
# seconds defaults to 60; the targets are numbertext and highscores (both by default). They
# are built with clang in build-fuzz/. Inputs that reach new code are kept in
# build-fuzz/corpus/<target>/; an input that breaks a rule stops the run and is written to
# build-fuzz/ as crash-*: once the fault is mended, add it to fuzz/regressions/<target>/,
# whose inputs every test run feeds to the harnesses.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"
known=(numbertext highscores)

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: $0 [seconds] [${known[*]} ...]" >&2
    exit 2
fi
[ $# -eq 0 ] || shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${known[@]}")
for target in "${targets[@]}"; do
    case " ${known[*]} " in
    *" $target "*) ;;
    *) echo "unknown fuzz target: $target (known: ${known[*]})" >&2; exit 2 ;;
    esac
done

"$root/scripts/setup.sh" --packages-only
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOBRISK_FUZZ=ON
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"

for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target"
    echo "== $target: $seconds s"
    (cd "$build" && "./fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        "$build/corpus/$target" "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target")
done
