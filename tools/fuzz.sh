#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the libFuzzer targets of a fuzz build.
#
#   tools/fuzz.sh replay [BUILD_DIR]            every kept input once
#   tools/fuzz.sh fuzz SECONDS [BUILD_DIR]      each target SECONDS seconds
#   tools/fuzz.sh merge [BUILD_DIR]             minimise the kept corpora
#
# BUILD_DIR defaults to build-fuzz (made by "make fuzz-build"). The kept
# corpora are fuzz/corpus/<target>/; fuzzing reads them and writes what it
# finds to BUILD_DIR/corpus/<target>/, so the project's files stay as they
# are; "merge" folds those finds into the kept corpora, keeping only inputs
# that add coverage. An input that fails is written to
# BUILD_DIR/artifacts/<target>-crash-..., -timeout-... or -oom-...; replay it
# with BUILD_DIR/fuzz/<target>_fuzzer FILE.
# Exit status: 0 when no target failed, 1 otherwise, 2 on bad use.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
targets=(fen game_file trans_file typed_move command_loop position engine_search)

mode="${1:-}"
case "$mode" in
  replay|merge) build="${2:-$root/build-fuzz}" ;;
  fuzz) seconds="${2:-}"; build="${3:-$root/build-fuzz}"
        [[ "$seconds" =~ ^[0-9]+$ && "$seconds" -gt 0 ]] || { echo "fuzz.sh: fuzz needs SECONDS" >&2; exit 2; } ;;
  *) echo "Usage: tools/fuzz.sh replay|merge [BUILD_DIR] | fuzz SECONDS [BUILD_DIR]" >&2; exit 2 ;;
esac

# Options of every run: a slow input is a fault (a search that never ends),
# and the first fault of a target stops it.
common=(-timeout=10 -rss_limit_mb=4096 -print_final_stats=1)
options_for() {
  case "$1" in
    trans_file) echo "-max_len=16384" ;;
    game_file) echo "-max_len=4096" ;;
    command_loop) echo "-max_len=300 -dict=$root/fuzz/command_loop.dict" ;;
    typed_move) echo "-max_len=400" ;;
    fen) echo "-max_len=200" ;;
    position) echo "-max_len=300" ;;
    engine_search) echo "-max_len=300" ;;
  esac
}

# The targets run in a scratch folder of their own, so every path handed to
# them is made absolute first.
[[ -d "$build" ]] || { echo "fuzz.sh: no build folder $build (run make fuzz-build)" >&2; exit 2; }
build="$(cd "$build" && pwd)"
status=0
mkdir -p "$build/artifacts"
for t in "${targets[@]}"; do
  bin="$build/fuzz/${t}_fuzzer"
  kept="$root/fuzz/corpus/$t"
  found="$build/corpus/$t"
  if [[ ! -x "$bin" ]]; then echo "fuzz.sh: no $bin (run make fuzz-build)" >&2; exit 2; fi
  mkdir -p "$kept" "$found"
  log="$build/artifacts/$t.log"
  # shellcheck disable=SC2046
  case "$mode" in
    replay)
      echo "== $t: replaying $(ls "$kept" | wc -l) kept inputs"
      "$bin" "${common[@]}" $(options_for "$t") -runs=0 -artifact_prefix="$build/artifacts/$t-" \
        "$kept" >"$log" 2>&1
      rc=$?
      grep -E '^#[0-9]+.*(INITED|DONE)|stat::number_of_executed_units|ERROR|fault|runtime error|SUMMARY' "$log"
      ;;
    fuzz)
      echo "== $t: fuzzing for $seconds s"
      "$bin" "${common[@]}" $(options_for "$t") -max_total_time="$seconds" \
        -artifact_prefix="$build/artifacts/$t-" "$found" "$kept" >"$log" 2>&1
      rc=$?
      grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|ERROR|fault|runtime error|SUMMARY|Test unit written' "$log"
      ;;
    merge)
      # Every input, kept or found, that adds coverage goes into a fresh
      # folder, which then replaces the kept corpus.
      echo "== $t: minimising fuzz/corpus/$t"
      fresh="$build/merged/$t"
      rm -rf "$fresh" && mkdir -p "$fresh"
      "$bin" "${common[@]}" $(options_for "$t") -merge=1 "$fresh" "$kept" "$found" >"$log" 2>&1
      rc=$?
      if [[ $rc -eq 0 ]]; then
        rm -rf "$kept" && mv "$fresh" "$kept"
      fi
      echo "$(ls "$kept" | wc -l) inputs, $(du -sk "$kept" | cut -f1) KiB"
      ;;
  esac
  [[ $rc -eq 0 ]] || { echo "fuzz.sh: $t failed (see $log)" >&2; status=1; }
done
exit $status
