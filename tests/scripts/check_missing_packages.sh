#!/usr/bin/env bash
# Feeds the set-up's search for missing packages a dpkg database of its own and checks
# what it reports: names with "+" and "-" taken as written, packages dpkg does not know,
# and packages that are only partly installed or removed.
#
# usage: check_missing_packages.sh <missing-packages.sh>
set -euo pipefail
missing_packages=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# database <name>=<status>...: a dpkg database holding those packages in those states. dpkg
# wants a package that awaits triggers to name one whose triggers are pending: the last
# such package before it.
database() {
    local pending=
    rm -rf "$work/dpkg"
    mkdir -p "$work/dpkg"
    for entry in "$@"; do
        local name=${entry%%=*} state=${entry#*=}
        printf 'Package: %s\nStatus: install ok %s\n' "$name" "$state"
        case "$state" in
        triggers-pending)
            echo "Triggers-Pending: ldconfig"
            pending=$name
            ;;
        triggers-awaited) echo "Triggers-Awaited: $pending" ;;
        esac
        printf 'Maintainer: Nobody <nobody@test.invalid>\nArchitecture: amd64\nVersion: 1.0-1\n'
        printf 'Description: test package\n\n'
    done >"$work/dpkg/status"
}

# check <case> <asked for> <expected missing>: lists are separated by blanks.
check() {
    local reported
    # shellcheck disable=SC2086 # the lists are split on purpose
    reported=$(DPKG_ADMINDIR="$work/dpkg" "$missing_packages" $2 | paste -sd ' ')
    if [ "$reported" = "$3" ]; then
        echo "ok: $1"
    else
        echo "FAIL: $1: asked for \"$2\", reported \"$reported\", expected \"$3\"" >&2
        failures=$((failures + 1))
    fi
}

database g++=installed libstdc++-12-dev=installed qt6-base-dev=installed
check "every package installed" "g++ libstdc++-12-dev qt6-base-dev" ""

database g++=installed libstdc++-12-dev=half-installed fonts-liberation=config-files \
    ninja-build=unpacked cmake=half-configured qt6-qpa-plugins=triggers-pending xauth=triggers-awaited
check "the states of dpkg, and a package dpkg does not know" \
    "g++ libstdc++-12-dev qt6-base-dev fonts-liberation ninja-build cmake qt6-qpa-plugins xauth" \
    "libstdc++-12-dev qt6-base-dev fonts-liberation ninja-build cmake"

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
