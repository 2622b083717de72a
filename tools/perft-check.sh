#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the built perft tool over every position of a perft file at every
# depth the file lists and reports each count that differs.
#
#   tools/perft-check.sh [PERFT_TOOL [PERFT_FILE...]]
#
# Defaults: build/varnochess-perft, and tests/data/perft.txt followed by
# tests/data/perft-extra.txt. A line of a file is "FEN;perft(1);perft(2);...";
# lines starting with '#' are comments. PERFT_SEARCH=modern counts with the
# modern engine's generator (the tool's --search option) instead of the classic one.
# Exit status: 0 when every count matches, 1 on any mismatch, 2 on bad use.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tool="${1:-$root/build/varnochess-perft}"
shift $(($# > 0 ? 1 : 0))
files=("$@")
if [[ ${#files[@]} -eq 0 ]]; then files=("$root/tests/data/perft.txt" "$root/tests/data/perft-extra.txt"); fi
if [[ ! -x "$tool" ]]; then echo "perft-check: no perft tool at $tool (build first)" >&2; exit 2; fi
for file in "${files[@]}"; do
    if [[ ! -r "$file" ]]; then echo "perft-check: cannot read $file" >&2; exit 2; fi
done

start=$(date +%s%N)
checked=0
mismatches=0
for file in "${files[@]}"; do
while IFS= read -r line || [[ -n "$line" ]]; do
    [[ -z "$line" || "$line" == \#* ]] && continue
    IFS=';' read -r -a fields <<<"$line"
    fen="${fields[0]}"
    for ((depth = 1; depth < ${#fields[@]}; depth++)); do
        expected="${fields[$depth]}"
        got=$("$tool" --search "${PERFT_SEARCH:-classic}" "$fen" "$depth" | tail -n 1)
        checked=$((checked + 1))
        if [[ "$got" != "$expected" ]]; then
            echo "MISMATCH depth $depth: expected $expected, got ${got:-nothing}: $fen"
            mismatches=$((mismatches + 1))
        fi
    done
done <"$file"
done
end=$(date +%s%N)
elapsed_ms=$(((end - start) / 1000000))
printf 'perft-check: %d counts checked, %d mismatches, %d.%03d s\n' "$checked" "$mismatches" \
    $((elapsed_ms / 1000)) $((elapsed_ms % 1000))
[[ $mismatches -eq 0 ]]
