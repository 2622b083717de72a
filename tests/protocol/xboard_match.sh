#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A real client: XBoard, on a virtual X server, runs a short match of the
# program against Fairy-Max in the program's own game, and the games it
# saves must all have been played out: finished by the rules or by XBoard's
# adjudication, none lost by an illegal move, a forfeit or the clock.
#
# Usage: xboard_match.sh VARNOCHESS FAIRYMAX_INI [GAMES [ENGINE_OPTIONS]]
# GAMES is 2 unless given; ENGINE_OPTIONS (for instance "Search=classic") are
# set in the program through XBoard's -firstOptions.
set -u
engine=$1
ini=$2
games=${3:-2}
options=${4:-}

dir=$(mktemp -d /tmp/varno-xboard-XXXXXX) || exit 1
trap 'rm -rf "$dir"' EXIT
cp "$ini" "$dir/fairymax-varno.ini"
cd "$dir" || exit 1

# HOME keeps XBoard's settings inside the folder; the engines run here too.
HOME="$dir" timeout $((120 * games)) xvfb-run -a /usr/games/xboard \
    -fcp "$engine" -firstOptions "$options" -scp "/usr/games/fairymax 22 $dir/fairymax-varno.ini" \
    -variant varno -mg "$games" -tc 0:10 -inc 0.1 -ponder -autoCallFlag true \
    -sgf "$dir/games.pgn" -popupExitMessage false -saveSettingsOnExit false \
    -debug -nameOfDebugFile "$dir/xboard.debug" >"$dir/xboard.log" 2>&1
status=$?
if [ "$status" -ne 0 ] || [ ! -s games.pgn ]; then
    echo "XBoard ended with status $status and no games"
    grep -v -e ALSA -e aplay xboard.log | tail -20
    exit 1
fi

# Each game's result and the comment before it, from the movetext's end.
awk '
    function finish() {
        if (text == "") return
        sub(/[ \t]+$/, "", text)
        n = split(text, words, " ")
        result = words[n]
        comment = text
        sub(/.*\{/, "", comment)
        sub(/\}.*/, "", comment)
        print result "\t" comment
        text = ""
    }
    /^\[Event / { finish() }
    /^\[/ { next }
    /^\{-----/ { skipping = 1 }
    skipping { if ($0 ~ /^-----+\}/) skipping = 0; next }
    { text = text " " $0 }
    END { finish() }
' games.pgn >results.txt
cat results.txt

played=$(wc -l <results.txt)
if [ "$played" -ne "$games" ]; then
    echo "expected $games games, found $played"
    exit 1
fi
failed=0
while IFS="$(printf '\t')" read -r result comment; do
    case "$result" in
        1-0 | 0-1 | 1/2-1/2) ;;
        *) echo "unfinished game: $result {$comment}"; failed=1 ;;
    esac
    if printf '%s\n' "$comment" |
        grep -q -i -e illegal -e forfeit -e time -e flag -e disconnect -e crash -e false; then
        echo "game lost by other means than play: {$comment}"
        failed=1
    fi
done <results.txt
if [ "$failed" -ne 0 ]; then
    grep -i -e illegal -e error xboard.debug | head -20
fi
exit "$failed"
