#!/usr/bin/env bash
# Builds the Debian package from the built program and checks its name, its fields, the
# files it holds and its changelog, and runs lintian on it when lintian is installed.
#
# usage: check_package.sh <cpack> <build folder> <application id> <version>
set -euo pipefail
cpack=$1
build=$2
id=$3
version=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
    || fail "cpack failed: $(cat "$work/cpack.log")"
package="$work/kobrisk_${version}_$(dpkg --print-architecture).deb"
[ -f "$package" ] || fail "no $(basename "$package"); cpack made: $(ls "$work")"

echo "fields"
[ "$(dpkg-deb -f "$package" Package)" = kobrisk ] || fail "the package is not called kobrisk"
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(dpkg-deb -f "$package" Section)" = games ] || fail "the package is not in the games section"
depends=$(dpkg-deb -f "$package" Depends)
for library in libqt6core6 libqt6gui6 libqt6widgets6 libc6 fonts-liberation qt6-qpa-plugins; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] \
        || fail "the package does not depend on $library: $depends"
done

echo "files"
diff <(sed "s|^|usr/|; s/@id@/$id/g" "$here/installed-files.txt" | sort) \
    <(dpkg-deb -c "$package" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./||' | sort) \
    || fail "the package's files differ from the list (< expected, > in the package)"

echo "changelog"
changelog=$(dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/doc/kobrisk/changelog.gz | gzip -d)
[[ "$changelog" == "kobrisk ($version) "* ]] || fail "the changelog does not start with $version: $changelog"

# Debian's own checker, when it is installed (the set-up installs it for the tests): no
# error and no warning.
if command -v lintian >/dev/null; then
    echo "lintian"
    status=0
    report=$(lintian --fail-on error,warning "$package" 2>&1) || status=$?
    grep -vx 'running with root privileges is not recommended!' <<<"$report" || true
    [ "$status" -eq 0 ] || fail "lintian reports errors or warnings (status $status)"
else
    echo "lintian is not installed: not run"
fi
echo "all checks passed"
