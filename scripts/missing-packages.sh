#!/usr/bin/env bash
# Prints the named Debian packages that are not ready to use, one a line, in the order
# given: those dpkg does not know, and those removed or only partly installed. Reads the
# dpkg database that DPKG_ADMINDIR names, or the system's.
#
# usage: missing-packages.sh <package>...
set -euo pipefail
[ $# -gt 0 ] || exit 0

# A package whose triggers have not run yet (another installation is under way) works
# already. Names are compared as they are written: "g++" is the package g++, not a pattern.
declare -A ready=()
while read -r package status; do
    case "$status" in
    installed | triggers-pending | triggers-awaited) ready[$package]=1 ;;
    esac
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "$@" 2>/dev/null || true)

for package in "$@"; do
    [ -n "${ready[$package]-}" ] || echo "$package"
done
