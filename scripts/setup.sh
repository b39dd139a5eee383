#!/usr/bin/env bash
# Installs the Debian 12 packages Kobrisk needs (only those missing), configures build/
# the first time, and builds. Safe to run again: it only does what is left to do.
#
# usage: setup.sh [game | package | all] [--packages-only]
#   game     what building and playing the game needs; builds the game only, quietly
#   package  that and what making the Debian package needs; builds the game only
#   all      that and what the tests need; builds everything (the default)
#   --packages-only  installs what is missing and stops there
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

game_packages=(g++ cmake ninja-build qt6-base-dev qt6-qpa-plugins fonts-liberation)
package_packages=(dpkg-dev file)
test_packages=(xvfb xauth desktop-file-utils appstream man-db groff-base lintian clang libclang-rt-14-dev)

mode=all
packages_only=false
for argument in "$@"; do
    case "$argument" in
    --packages-only) packages_only=true ;;
    *) mode=$argument ;;
    esac
done

case "$mode" in
game)
    packages=("${game_packages[@]}")
    build_options=(--target kobrisk -- --quiet)
    quiet=true
    ;;
package)
    packages=("${game_packages[@]}" "${package_packages[@]}")
    build_options=(--target kobrisk)
    quiet=false
    ;;
all)
    packages=("${game_packages[@]}" "${package_packages[@]}" "${test_packages[@]}")
    build_options=()
    quiet=false
    ;;
*)
    echo "usage: $0 [game | package | all] [--packages-only]" >&2
    exit 2
    ;;
esac

# Nothing to say and nothing to install when every package is ready.
mapfile -t missing < <("$root/scripts/missing-packages.sh" "${packages[@]}")

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        sudo=()
    elif command -v sudo >/dev/null; then
        sudo=(sudo)
    else
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Install them as root, then run $0 again:" >&2
        echo "    apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

[ "$packages_only" = false ] || exit 0

# Configured once; later builds re-run CMake by themselves when a CMakeLists.txt changes.
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    echo "Building; the first build takes a while."
fi
if $quiet; then
    # Nothing to say when the game is up to date; compiler messages still show.
    cmake --build "$build" --parallel "$(nproc)" "${build_options[@]}" | { grep -vx 'ninja: no work to do.' || true; }
else
    cmake --build "$build" --parallel "$(nproc)" "${build_options[@]}"
fi
