#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset: clang 14, ASan and UBSan) and runs them on their
# corpora with the markers' dictionary: scripts/fuzz.sh [SECONDS] (600 by default) or --smoke;
# scripts/fuzz.sh --keep merges what a long run found into fuzz/corpus, to be committed.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: $0 [SECONDS | --smoke | --keep]" >&2; exit 2; }
seconds=600
smoke=false
keep=false
case "${1:-}" in
  "") ;;
  --smoke) smoke=true ;;
  --keep) keep=true ;;
  *[!0-9]* | 0) usage ;;
  *) seconds=$1 ;;
esac
[ $# -le 1 ] || usage

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target line_fuzz import_fuzz documents_fuzz

build=build/fuzz
targets=(line import documents)
# The smoke run's bounds keep each target under half a minute on one core, CI's budget.
declare -A smoke_runs=([line]=100000 [import]=3000 [documents]=3000)
export UBSAN_OPTIONS=print_stacktrace=1

# Of the working corpus, the inputs that reach what the committed one does not: merged into it.
if $keep; then
  for t in "${targets[@]}"; do
    mkdir -p "fuzz/corpus/$t"
    "$build/bin/${t}_fuzz" -merge=1 "fuzz/corpus/$t" "$build/corpus/$t" 2>&1 | grep -E '^MERGE-OUTER: [0-9]+ new files' || true
  done
  exit 0
fi

# The fuzzers write what they find into a working corpus under the build folder, seeded from
# fuzz/corpus, which thus stays as committed. The smoke run starts from the seeds alone each
# time, with a fixed seed, so that CI runs the same inputs.
declare -A pids
logs=$build/logs
$smoke && logs=$build/logs/smoke
for t in "${targets[@]}"; do
  if $smoke; then
    corpus=$build/smoke-corpus/$t
    rm -rf "$corpus"
    bounds=(-runs="${smoke_runs[$t]}" -seed=1)
  else
    corpus=$build/corpus/$t
    bounds=(-max_total_time="$seconds")
  fi
  mkdir -p "$corpus" "$build/artifacts" "$logs"
  for seed in fuzz/corpus/"$t"/*; do
    [ -e "$seed" ] || continue
    [ -e "$corpus/${seed##*/}" ] || cp "$seed" "$corpus"/
  done
  log=$logs/$t.log
  echo "$t"_fuzz: "${bounds[*]}" on "$corpus", log in "$log"
  "$build/bin/${t}_fuzz" "${bounds[@]}" -dict=fuzz/markers.dict -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "$corpus" >"$log" 2>&1 &
  pids[$t]=$!
done

# One line per target: runs, coverage (cov: edges, ft: features), corpus and peak memory.
failed=0
for t in "${targets[@]}"; do
  log=$logs/$t.log
  if ! wait "${pids[$t]}"; then
    failed=1
    echo "${t}_fuzz FAILED; the end of $log:" >&2
    tail -n 60 "$log" >&2
    continue
  fi
  last=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)
  final() { grep -o "stat::$1: *[0-9]*" "$log" | grep -o '[0-9]*$'; }
  field() { sed -n "s/.* $1: \([0-9a-zA-Z/]*\).*/\1/p" <<<"$last"; }
  echo "${t}_fuzz: $(final number_of_executed_units) runs in $(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log") s," \
    "cov $(field cov) ft $(field ft), corpus $(field corp), peak RSS $(final peak_rss_mb) MB"
done
exit $failed
