#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares the speed of this work tree with that of another commit.
#
#   tools/bench-compare.sh COMMIT
#
# Builds COMMIT (Release, from `git archive` into build-compare/<hash>, a
# folder of its own beside the work tree) and this tree's build/, then runs
# both builds' varnochess-bench and varnochess-perft alternately, the order
# of the pair swapped every round so that neither build always runs first
# on a machine that others share. Prints the node counts of both, which must
# be equal, each round's times, and the median of the pairwise time ratios
# (this tree / COMMIT; below 1 is faster).
#
# Settings (environment): RUNS (rounds, default 7), DEPTH (bench depth,
# default 7), PERFT_DEPTH (default 5).
# Exit status: 0 when every count matches, 1 on any difference, 2 on bad use.
set -uo pipefail
if [[ $# -ne 1 ]]; then
    echo "Usage: tools/bench-compare.sh COMMIT" >&2
    exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${RUNS:-7}"
depth="${DEPTH:-7}"
perft_depth="${PERFT_DEPTH:-5}"
start_fen='rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1'
jobs="$(nproc 2>/dev/null || echo 2)"

hash="$(git -C "$root" rev-parse --verify --quiet "$1^{commit}")"
if [[ -z "$hash" ]]; then
    echo "bench-compare: no commit $1" >&2
    exit 2
fi
other="$root/build-compare/${hash:0:12}"

build() {  # source-folder build-folder
    if [[ ! -f "$2/CMakeCache.txt" ]]; then
        cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DVARNO_TESTS=OFF -DVARNO_BENCH=OFF \
            >/dev/null || return 1
    fi
    cmake --build "$2" -j "$jobs" --target varnochess-bench varnochess-perft >/dev/null || return 1
}

if [[ ! -d "$other/src" ]]; then
    mkdir -p "$other/src"
    git -C "$root" archive "$hash" | tar -x -C "$other/src" || exit 2
fi
echo "bench-compare: building ${hash:0:12} in $other/build"
build "$other/src" "$other/build" || { echo "bench-compare: build of $1 failed" >&2; exit 2; }
echo "bench-compare: building this tree in $root/build"
build "$root" "$root/build" || { echo "bench-compare: build of this tree failed" >&2; exit 2; }

# Runs a command, prints its last line of interest and its wall time in ms.
timed() {  # pattern command...
    local pattern="$1"
    shift
    local t0 t1 out
    t0=$(date +%s%N)
    out="$("$@" | grep -E "$pattern" | tail -n 1)"
    t1=$(date +%s%N)
    echo "$out|$(((t1 - t0) / 1000000))"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

status=0
compare() {  # label pattern args...
    local label="$1" pattern="$2"
    shift 2
    local ratios=() a b ta tb ca cb
    echo "== $label"
    for ((i = 1; i <= runs; i++)); do
        if ((i % 2)); then
            a="$(timed "$pattern" "$root/build/$@")"
            b="$(timed "$pattern" "$other/build/$@")"
        else
            b="$(timed "$pattern" "$other/build/$@")"
            a="$(timed "$pattern" "$root/build/$@")"
        fi
        ca="${a%|*}" ta="${a##*|}" cb="${b%|*}" tb="${b##*|}"
        if [[ "$ca" != "$cb" || -z "$ca" ]]; then
            echo "COUNTS DIFFER: this tree '$ca', ${hash:0:12} '$cb'"
            status=1
        fi
        ratios+=("$(awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 0) }')")
        printf 'round %d: this tree %6d ms, %s %6d ms, ratio %s\n' "$i" "$ta" "${hash:0:12}" "$tb" \
            "${ratios[-1]}"
    done
    echo "counts: this tree '$ca', ${hash:0:12} '$cb'"
    echo "median ratio (this tree / ${hash:0:12}): $(printf '%s\n' "${ratios[@]}" | median)"
}

compare "varnochess-bench $depth" '^Total nodes' varnochess-bench "$depth"
compare "varnochess-perft, start position, depth $perft_depth" '^[0-9]+$' varnochess-perft \
    "$start_fen" "$perft_depth"
exit $status
