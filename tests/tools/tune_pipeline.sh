#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The tuning data path end to end on a handful of games: varnochess-selfplay
# writes "FEN;result" lines, varnochess-tune keeps the quiet ones, fits and
# writes a source file whose table it can read back, with its error lower
# than (or as low as) the one it started from.
#   tune_pipeline.sh SELFPLAY TUNE WEIGHTS_CPP
set -eu
selfplay=$1 tune=$2 source=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$selfplay" --out "$dir/games.txt" --games 6 --threads 2 --nodes 300 --seed 3 2>"$dir/selfplay.log"
grep -q '^6 games (White +[0-9]* =[0-9]* -[0-9]*), [0-9]* positions' "$dir/selfplay.log"
test -s "$dir/games.txt"
# Every line a FEN of eight ranks and a side to move, then a result.
if grep -v -E '^([^/ ;]+/){7}[^/ ;]+ [wb] [^;]*;(1|0|0\.5)$' "$dir/games.txt" | grep -q .; then
    echo "malformed lines:"; grep -v -E '^([^/ ;]+/){7}[^/ ;]+ [wb] [^;]*;(1|0|0\.5)$' "$dir/games.txt" | head -3
    exit 1
fi
# A game's positions share its label, so at most six runs of one label.
runs=$(cut -d';' -f2 "$dir/games.txt" | uniq | wc -l)
test "$runs" -le 6

"$tune" --out "$dir/tuned.cpp" --source "$source" --seconds 5 --threads 2 "$dir/games.txt" >"$dir/tune.log"
cat "$dir/tune.log"
grep -q ' quiet: ' "$dir/tune.log"
line=$(grep '^error before' "$dir/tune.log")
before=$(echo "$line" | sed 's/^error before \([0-9.]*\), after \([0-9.]*\);.*/\1/')
after=$(echo "$line" | sed 's/^error before \([0-9.]*\), after \([0-9.]*\);.*/\2/')
awk -v b="$before" -v a="$after" 'BEGIN { exit !(a <= b) }'
# The written source is the old one outside the table, and reads back.
diff "$source" "$dir/tuned.cpp" | grep '^[<>]' | grep -v -E '^[<>] +(\.[a-zA-Z]+ = )?[-{0-9 ,}]*$' && exit 1
"$tune" --out "$dir/again.cpp" --source "$dir/tuned.cpp" --seconds 0 --threads 1 "$dir/games.txt" >/dev/null
cmp "$dir/tuned.cpp" "$dir/again.cpp"
echo "tune pipeline: ok"
