#!/usr/bin/env bash
# Runs two builds of gpsimport on the same exports through every output and compares, byte for
# byte, what they print, exit with and write: scripts/compare-outputs.sh OLD_BIN_DIR NEW_BIN_DIR.
set -euo pipefail

usage() {
  echo "usage: $0 OLD_BIN_DIR NEW_BIN_DIR   (each a build's bin folder, e.g. build/release/bin)" >&2
  exit 2
}
[ $# -eq 2 ] || usage
repository=$(cd "$(dirname "$0")/.." && pwd)
for bin in "$1" "$2"; do
  if [ ! -x "$bin/gpsimport" ] || [ ! -f "$bin/leica_rx1250xc.so" ]; then
    echo "$0: $bin holds no gpsimport with its plug-in leica_rx1250xc.so beside it" >&2
    exit 2
  fi
done
OLD_BIN=$(cd "$1" && pwd)
NEW_BIN=$(cd "$2" && pwd)
export OLD_BIN NEW_BIN

# Both programs run in the same surroundings, so that the time of import, in the report and in
# the grid, is the one value they may differ in.
export TZ=Europe/Rome LC_ALL=C.UTF-8

DAMAGED_COPIES=300          # damaged copies of the test exports, made from the seeds 1 to this
SHOWN_IN_FULL=20            # differing cases shown with their diffs; the rest by their command
export DIFF_LINES=12        # lines of each diff shown
export RUN_SECONDS=120      # a run that takes longer hangs: both end as `timeout` ends them
export ABSENT_STATION=NO_SUCH_POINT

# Each export goes through these, one run a line, words split at blanks: INPUT is the export,
# STATION the first point name read from it (the absent name when none is read), PREVIEW the
# lines of a preview (its last byte modulo 16, as the import fuzzer takes them). Every run
# starts in a folder of its own, where the files it names are written.
export CASES='import INPUT --station STATION --format table
import INPUT --station STATION --format csv
import INPUT --station STATION --format json
import INPUT --station STATION --format geojson
import INPUT --station STATION --format kml
import INPUT --station STATION --format gpx
import INPUT --station STATION --reference ground --plot plan.svg --report report.html --grid grid.sqlite
import INPUT --station STATION --reference phase --format geojson --plot plan.svg --report report.html --grid grid.sqlite
import INPUT --station STATION --preview PREVIEW --format csv --plot plan.svg --report report.html --grid grid.sqlite
import INPUT --cancel --grid grid.sqlite --report report.html
import INPUT --station ABSENT --grid grid.sqlite --plot plan.svg
check INPUT --format table
check INPUT --format json'

SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
export SCRATCH
mkdir "$SCRATCH/damaged" "$SCRATCH/results" "$SCRATCH/work"
"$repository/scripts/damaged-exports.py" "$SCRATCH/damaged" $(seq 1 "$DAMAGED_COPIES")

# The first point name in the list the dialog offers, as the old program tells it when asked
# for an absent one (the text a person sees, which --station takes), or the absent name.
first_station() {
  local input=$1 probe=$2 message rest
  mkdir "$probe"
  message=$(cd "$probe" && timeout "$RUN_SECONDS" "$OLD_BIN/gpsimport" import "$input" --station "$ABSENT_STATION" \
    2>&1 >/dev/null </dev/null | grep -F "no point named" || true)
  case $message in
    *"; the points read are "*)
      rest=${message#*; the points read are }
      case $rest in
        *", "*) echo "${rest%%, *}" ;;
        *) echo "${rest% (1 in all)}" ;;
      esac ;;
    *) echo "$ABSENT_STATION" ;;
  esac
}

# Runs one program in DIR/files with ARGS, keeping its stdout, stderr and exit status beside.
run() {
  local bin=$1 dir=$2 status=0
  shift 2
  mkdir -p "$dir/files"
  (cd "$dir/files" && timeout "$RUN_SECONDS" "$bin/gpsimport" "$@" </dev/null >"$dir/stdout" 2>"$dir/stderr") ||
    status=$?
  echo "$status" >"$dir/status"
}

# A written file as it is compared: a grid as its SQL text with each import's time masked, a
# report with its time of import masked (done in place before comparing), anything else as it is.
comparable() {
  case $1 in
    *.sqlite)
      sqlite3 -readonly "$1" .dump 2>&1 |
        perl -pe "s{'\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d'}{'(time of import)'}g if /^INSERT INTO imports /" || true ;;
    *) cat "$1" ;;
  esac
}

mask_import_time() {
  perl -0pi -e 's{(<th scope="row">Imported</th>\s*<td>)[^<]*(</td>)}{$1(time of import)$2}' "$@"
}

# The first lines of a unified diff of two texts, under a line naming what differs; diff's own
# status, 1 for texts that differ, is no failure here.
short_diff() {
  echo "  $1 differs:"
  diff -a -u --label "old $1" --label "new $1" "$2" "$3" | tail -n +3 | head -n "$DIFF_LINES" || true
}

# What differs between the runs in OLD and NEW, each with a short diff; nothing when they agree.
differences() {
  local old=$1 new=$2 item path
  for item in status stdout stderr; do
    if ! cmp -s "$old/$item" "$new/$item"; then
      short_diff "$item" "$old/$item" "$new/$item"
    fi
  done
  local old_files new_files
  old_files=$(cd "$old/files" && find . -mindepth 1 -printf '%P %y\n' | sort)
  new_files=$(cd "$new/files" && find . -mindepth 1 -printf '%P %y\n' | sort)
  if [ "$old_files" != "$new_files" ]; then
    short_diff "list of files written" <(echo "$old_files") <(echo "$new_files")
  fi
  while read -r path; do
    [ -f "$new/files/$path" ] || continue
    cmp -s "$old/files/$path" "$new/files/$path" && continue
    if ! cmp -s <(comparable "$old/files/$path") <(comparable "$new/files/$path"); then
      short_diff "$path" <(comparable "$old/files/$path") <(comparable "$new/files/$path")
    fi
  done < <(cd "$old/files" && find . -type f -printf '%P\n' | sort)
}

# How a differing case names its export: a damaged copy by the seed that makes it again.
input_label() {
  local input=$1 name
  case $input in
    "$SCRATCH/damaged/"*)
      name=${input##*/}
      echo "damaged copy of ${name#*-}, seed ${name%%-*} (scripts/damaged-exports.py DIR ${name%%-*} makes it again)" ;;
    *) echo "$input" ;;
  esac
}

# Runs every case on one export with both programs; a differing case leaves its account in
# results/INDEX.CASE.diff, and every export its count of cases in results/INDEX.count.
compare_input() {
  local index=${1%% *} input=${1#* }
  local work="$SCRATCH/work/$index" station preview line number=0 word
  mkdir "$work"
  station=$(first_station "$input" "$work/probe")
  preview=0
  [ -s "$input" ] && preview=$(($(tail -c 1 "$input" | od -An -tu1) % 16))
  while read -r line; do
    number=$((number + 1))
    local args=() case_dir="$work/$number" found
    for word in $line; do
      case $word in
        INPUT) args+=("$input") ;;
        STATION) args+=("$station") ;;
        ABSENT) args+=("$ABSENT_STATION") ;;
        PREVIEW) args+=("$preview") ;;
        *) args+=("$word") ;;
      esac
    done
    run "$OLD_BIN" "$case_dir/old" "${args[@]}"
    run "$NEW_BIN" "$case_dir/new" "${args[@]}"
    for found in "$case_dir"/{old,new}/files/report.html; do
      [ -f "$found" ] && mask_import_time "$found"
    done
    if ! diff -r -q "$case_dir/old" "$case_dir/new" >/dev/null; then
      found=$(differences "$case_dir/old" "$case_dir/new")
      if [ -n "$found" ]; then
        {
          printf 'differs: gpsimport'
          printf ' %q' "${args[@]}"
          printf '\n  export: %s\n%s\n' "$(input_label "$input")" "$found"
        } >"$SCRATCH/results/$index.$number.diff"
      fi
    fi
    rm -rf "$case_dir"
  done <<<"$CASES"
  echo "$number" >"$SCRATCH/results/$index.count"
  rm -rf "$work"
}
export -f first_station run comparable mask_import_time short_diff differences input_label compare_input

{
  find "$repository/tests/fixtures" "$repository/examples" -type f | sort
  find "$repository/fuzz/corpus/import" -type f | sort
  find "$SCRATCH/damaged" -type f -printf '%f\n' | sort -n | sed "s|^|$SCRATCH/damaged/|"
} | awk '{ printf "%06d %s\n", NR, $0 }' >"$SCRATCH/inputs"

if ! xargs -d '\n' -n 1 -P 2 bash -c 'set -euo pipefail; compare_input "$1"' _ <"$SCRATCH/inputs"; then
  echo "$0: a comparison could not be run to its end" >&2
  exit 2
fi

inputs=$(wc -l <"$SCRATCH/inputs")
cases=$(cat "$SCRATCH/results/"*.count | awk '{ n += $1 } END { print n }')
mapfile -t differing < <(find "$SCRATCH/results" -name '*.diff' | sort -V)
if [ ${#differing[@]} -gt 0 ]; then
  for k in "${!differing[@]}"; do
    if [ "$k" -lt "$SHOWN_IN_FULL" ]; then cat "${differing[$k]}"; else head -n 2 "${differing[$k]}"; fi
  done
  echo "${#differing[@]} of $cases cases on $inputs exports differ between $OLD_BIN and $NEW_BIN"
  exit 1
fi
echo "$cases cases on $inputs exports (test fixtures, examples, import fuzz seeds, $DAMAGED_COPIES damaged copies):" \
  "$OLD_BIN and $NEW_BIN agree byte for byte"
