#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate without a message and starts
# XBoard with varnochess in the variant varno.
#
#   desktop_entry_test.sh SOURCE_DIR
set -uo pipefail
entry="$1/desktop/varnochess.desktop"
messages="$(desktop-file-validate "$entry" 2>&1)"
status=$?
if [[ $status -ne 0 || -n "$messages" ]]; then
    echo "FAIL: desktop-file-validate (status $status):"$'\n'"$messages" >&2
    exit 1
fi
if ! grep -qx 'Exec=xboard -fcp varnochess -variant varno' "$entry"; then
    echo "FAIL: the entry does not start XBoard with varnochess in variant varno" >&2
    exit 1
fi
echo "desktop entry valid"
