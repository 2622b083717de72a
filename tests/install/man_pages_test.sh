#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages: groff reads each without a single warning, and the
# page of the game has an entry for every command word the interpreter knows.
#
#   man_pages_test.sh SOURCE_DIR
set -uo pipefail
src="$1"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for page in "$src"/man/*.6; do
    messages="$(groff -ww -z -man "$page" 2>&1)"
    status=$?
    [[ $status -eq 0 && -z "$messages" ]] || fail "groff on $(basename "$page") (status $status):"$'\n'"$messages"
done

# The headings of the COMMANDS section: the line after each .TP, as words.
headings="$(awk '/^\.SH /{inside = ($2 == "COMMANDS")} inside && after {print} {after = inside && /^\.TP/}' \
    "$src/man/varnochess.6" | sed -E 's/^\.[A-Z]+ //; s/"[^"]*"/ /g; s/\\-/-/g' | tr ' ' '\n' | grep -v '^$')"
words="$(grep -oE '\{"[A-Za-z]+", *[A-Za-z]+\}' "$src/src/console/command_interpreter.cpp" | sed -E 's/^\{"([A-Za-z]+)".*/\1/')"
[[ -n "$words" ]] || fail "no command words found in the interpreter"
for word in $words; do
    grep -qx -- "$word" <<<"$headings" || fail "varnochess(6) has no entry for the command word $word"
done

[[ $failures -eq 0 ]] || exit 1
echo "$(ls "$src"/man/*.6 | wc -l) pages without warnings; $(wc -w <<<"$words") command words described"
