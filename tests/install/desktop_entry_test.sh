#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry, as the build makes it for installing, passes
# desktop-file-validate without a message and starts XBoard with varnochess
# named by its installed path (games/ is on no PATH of root's) in the
# variant varno.
#
#   desktop_entry_test.sh DESKTOP_ENTRY INSTALLED_GAME
set -uo pipefail
entry="$1"
game="$2"
[[ "$game" == /* ]] || { echo "FAIL: the installed game $game is no full path" >&2; exit 1; }
messages="$(desktop-file-validate "$entry" 2>&1)"
status=$?
if [[ $status -ne 0 || -n "$messages" ]]; then
    echo "FAIL: desktop-file-validate (status $status):"$'\n'"$messages" >&2
    exit 1
fi
if ! grep -qxF "Exec=xboard -fcp $game -variant varno" "$entry"; then
    echo "FAIL: the entry does not start XBoard with $game in variant varno:" >&2
    grep '^Exec=' "$entry" >&2
    exit 1
fi
echo "desktop entry valid"
