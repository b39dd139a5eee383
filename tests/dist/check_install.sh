#!/usr/bin/env bash
# Installs the built program into a temporary folder, as a package would under /usr, and
# checks what a desktop reads from it: the files and their places, the program on the PATH,
# the desktop entry, the metadata, the icons, the manual page, and the starts from the
# desktop menu (the main entry and its actions), which keep the high scores in the game's
# data folder.
#
# usage: check_install.sh <cmake> <build folder> <application id>
set -euo pipefail
cmake=$1
build=$2
id=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d)
game=
cleanup() {
    if [ -n "$game" ]; then
        kill "$game" 2>/dev/null || true
        wait "$game" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR="$work/root" "$cmake" --install "$build" --prefix /usr >/dev/null
usr="$work/root/usr"

echo "installed files"
diff <(sed "s/@id@/$id/g" "$here/installed-files.txt" | sort) <(cd "$usr" && find . -type f | sed 's|^\./||' | sort) \
    || fail "the installed files differ from the list (< expected, > installed)"
[ -x "$usr/games/kobrisk" ] || fail "the program is not executable"

echo "help and version from the PATH"
# As a user starts it from a terminal: by name, from the folder games go to.
PATH="$usr/games:$PATH" kobrisk --help | head -n 1 | grep -q '^Usage: kobrisk' || fail "kobrisk --help prints no usage"
PATH="$usr/games:$PATH" kobrisk --version | grep -qx 'Kobrisk [0-9.]*' || fail "kobrisk --version prints no version"

echo "icons at their sizes"
for folder in "$usr"/share/icons/hicolor/*x*/apps; do
    size=$(basename "$(dirname "$folder")")
    description=$(file -b "$folder/$id.png")
    case "$description" in
        "PNG image data, ${size/x/ x }"*) ;;
        *) fail "the icon in $size is $description" ;;
    esac
done
grep -q '<svg' "$usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

echo "desktop entry"
desktop="$usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate found errors in $desktop"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"

echo "metadata"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli found errors"

echo "manual page"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$usr/share/man/man6/kobrisk.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"

echo "desktop actions"
# The computer and the coach from the menu: each action starts the game as the main entry does.
[ "$(sed -n 's/^Actions=//p' "$desktop")" = "play-against-computer;play-with-coach;" ] \
    || fail "the desktop entry has other actions"
grep -qx "Exec=kobrisk --in-data-folder --computers 1 --level casual" "$desktop" \
    || fail "Play against the Computer starts no casual computer"
grep -qx "Exec=kobrisk --in-data-folder --coach" "$desktop" || fail "Play with the Coach starts no coach"

# The menu runs an Exec line from the user's home, finding the program on the PATH; the game
# must make its data folder for its high scores, stay in the folder it was started in, and
# leave nothing there.
home="$work/home"
data="$work/data"
mkdir -p "$home"
sed -n 's/^Exec=//p' "$desktop" >"$work/exec-lines"
while read -r -a command; do
    echo "start from the desktop menu: ${command[*]}"
    (cd "$home" && exec env HOME="$home" XDG_DATA_HOME="$data" XDG_CACHE_HOME="$work/cache" \
        QT_QPA_PLATFORM=offscreen PATH="$usr/games:$PATH" "${command[@]}" >"$work/game.log" 2>&1) &
    game=$!
    for _ in $(seq 300); do
        [ -d "$data/kobrisk" ] && break
        kill -0 "$game" 2>/dev/null || fail "the game ended at once: $(cat "$work/game.log")"
        sleep 0.1
    done
    [ -d "$data/kobrisk" ] || fail "the game made no data folder $data/kobrisk"
    [ "$(readlink "/proc/$game/cwd")" = "$home" ] || fail "the game left the folder it was started in"
    [ "$(stat -c %a "$data/kobrisk")" = 700 ] || fail "the data folder is not the user's alone"
    [ -z "$(ls -A "$home")" ] || fail "the game left files in the folder it was started from"
    kill "$game"
    wait "$game" 2>/dev/null || true
    game=
done <"$work/exec-lines"
echo "all checks passed"
