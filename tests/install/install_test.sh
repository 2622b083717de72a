#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built program into a scratch DESTDIR, as "make install" does,
# and runs the installed binary: the list of installed files and their
# modes, --version, --help, and a short game piped into it.
#
#   install_test.sh BUILD_DIR VERSION
set -uo pipefail
build="$1"
version="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

prefix=/usr/local
dest="$scratch/dest"
# The component keeps the manifest of a real installation in the build
# folder as it was.
if ! DESTDIR="$dest" cmake --install "$build" --component game --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    fail "cmake --install"
    exit 1
fi
root="$dest$prefix"

# Exactly these files, with these modes, and nothing else.
expected="755 games/varnochess
755 games/varnochess-bench
755 games/varnochess-perft
644 share/applications/varnochess.desktop
644 share/doc/varnochess/README.md
644 share/doc/varnochess/copyright
644 share/man/man6/varnochess-bench.6.gz
644 share/man/man6/varnochess-perft.6.gz
644 share/man/man6/varnochess.6.gz"
installed="$(cd "$root" && find . -not -type d -printf '%m %P\n' | LC_ALL=C sort -k2)"
[[ "$installed" == "$expected" ]] || fail "installed files differ:"$'\n'"$installed"
stray="$(cd "$dest" && find . -not -type d -not -path "./${prefix#/}/*")"
[[ -z "$stray" ]] || fail "files outside the prefix: $stray"
baddirs="$(cd "$dest" && find . -type d -not -perm 755)"
[[ -z "$baddirs" ]] || fail "directories not 755: $baddirs"
for page in varnochess varnochess-perft varnochess-bench; do
    gzip -dc "$root/share/man/man6/$page.6.gz" >"$scratch/$page.6" 2>/dev/null || fail "$page.6.gz is not gzip"
    title="$(sed -n 's/\\-/-/g; /^\.TH /{p;q}' "$scratch/$page.6")"
    [[ "$title" == ".TH ${page^^} 6 "* ]] || fail "$page.6.gz is not the page of $page in section 6: $title"
done

# The desktop entry starts the game by the path it was installed to, which
# no PATH needs to hold.
grep -qxF "Exec=xboard -fcp $prefix/games/varnochess -variant varno" "$root/share/applications/varnochess.desktop" ||
    fail "the desktop entry does not name $prefix/games/varnochess: $(grep '^Exec=' "$root/share/applications/varnochess.desktop")"

game="$root/games/varnochess"
cd "$scratch" || exit 1

out="$("$game" --version 2>"$scratch/err")"
status=$?
[[ $status -eq 0 ]] || fail "--version exit status $status"
[[ "$(head -n 1 <<<"$out")" == "varnochess $version" ]] || fail "--version printed '$out'"
grep -q '^License GPLv3+: GNU GPL version 3 or later' <<<"$out" || fail "--version names no licence: '$out'"
[[ ! -s "$scratch/err" ]] || fail "--version wrote to standard error"

"$game" --help >"$scratch/help" 2>"$scratch/err" </dev/null
status=$?
[[ $status -eq 0 ]] || fail "--help exit status $status"
head -n 1 "$scratch/help" | grep -q '^Usage: varnochess ' || fail "--help does not start with the usage"
grep -q $'\x1b' "$scratch/help" && fail "--help drew on the screen"
[[ ! -s "$scratch/err" ]] || fail "--help wrote to standard error"
[[ -z "$(ls "$scratch" | grep -v -e '^dest$' -e '^err$' -e '^help$' -e '^install.log$' -e '\.6$')" ]] ||
    fail "--version or --help left a file behind"

# A short game: one move at one second per move, then quit and write the
# listing. The listing holds the human's move and the computer's reply.
mkdir "$scratch/play" && cd "$scratch/play" || exit 1
printf 'e2e4\nquit\ny\nchess.lst\n' | timeout 60 "$game" 1 >"$scratch/screen" 2>"$scratch/err"
status=$?
[[ $status -eq 0 ]] || fail "the piped game ended with status $status"
grep -q 'My move is: ' "$scratch/screen" || fail "the computer announced no move"
grep -q 'List file written' "$scratch/screen" || fail "no listing was written"
[[ ! -s "$scratch/err" ]] || fail "the game wrote to standard error"
if [[ -f chess.lst ]]; then
    entries="$(awk 'NR == 3' chess.lst)"
    [[ "$entries" =~ ^\ e2e4\ +0\ +0\ +0\ +[0-9]+\ +[a-j][1-8][a-j][1-8]\ +-?[0-9]+\ +[0-9]+\ +[1-9][0-9]*\ +[0-9]+$ ]] ||
        fail "the listing's moves: '$entries'"
else
    fail "chess.lst is missing"
fi

[[ $failures -eq 0 ]] || exit 1
echo "installed into $dest and played"
