#!/usr/bin/env bash
# Runs every performance figure side by side and prints the ratios: the raise beside GeographicLib
# and PROJ, reading beside a plain line split, the table's growth, the JSON rows beside RapidJSON,
# and each goal of the whole imports beside cct measured in the same run (every output, the grid,
# the lines over a few names, the check alone, the memory of the report, the plan and a point),
# one line a goal and a summary. It takes about 13 minutes on two quiet cores (twice that or more
# on busy ones), most of it in the whole imports' five pairs of runs each.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
bin=build/release/bin
data=build/release/bench-data
mkdir -p "$data"
rm -f "$data/goals.txt" "$data"/*.times

median() {  # the median real time of one benchmark, in ns, from a JSON report
  python3 - "$@" <<'PY'
import json, sys
scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
run = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b["name"] == sys.argv[2] + "_median"][0]
print(run["real_time"] * scale[run["time_unit"]])
PY
}
# Each program runs its benchmarks ten times over, by default in a random order each time, so
# that a slow spell of this shared machine falls on all of them alike rather than on one.
bench() {  # runs a benchmark program with repetitions, its JSON report into $data
  "$bin/$1" --benchmark_repetitions=10 --benchmark_enable_random_interleaving="${2:-true}" \
    --benchmark_report_aggregates_only=true --benchmark_out="$data/$1.json" --benchmark_out_format=json >/dev/null 2>&1
}
ratio() { python3 -c "import sys; print(f'{float(sys.argv[1])/float(sys.argv[2]):.2f}')" "$1" "$2"; }

# Whole processes are timed from outside, as a user meets them: each run's wall, user and system
# seconds and its peak memory. A failed run stops the benchmark: its time would measure nothing.
timed() {  # timed NAME COMMAND: one run of COMMAND, its "wall user sys peak-KB" added to NAME's runs
  /usr/bin/time -f '%e %U %S %M' -a -o "$data/$1.times" sh -c "$2" >/dev/null 2>"$data/stderr.txt" </dev/null ||
    { echo "failed: $2" >&2; cat "$data/stderr.txt" >&2; exit 1; }
}
# The two commands run in turn, A B A B ..., and each ratio is taken pair by pair, so that a slow
# spell of the shared machine falls on both of a pair.
pairs=5
paired() {  # paired A 'COMMAND A' B 'COMMAND B' ['CLEAN-UP after each A']
  rm -f "$data/$1.times" "$data/$3.times"
  for _ in $(seq "$pairs"); do
    timed "$1" "$2"
    [ -z "${5:-}" ] || eval "$5"
    timed "$3" "$4"
  done
}
# One line a goal, "figure: ours X, cct Y: ratio R (goal G): holds" or "not held", also kept
# for the summary. The measures: wall or cpu (user+sys), the median of the ratios pair by pair;
# more, how many MB A's median peak lies above B's; peak, A's median peak in MB; perpoint, A's
# median peak in bytes for each of its 1 000 000 points.
goal() {  # goal FIGURE A B|- wall|cpu|more|peak|perpoint GOAL
  python3 - "$data" "$@" <<'PY' | tee -a "$data/goals.txt"
import statistics, sys
data, figure, a, b, measure, goal = sys.argv[1:]
def runs(name):
    return [[float(v) for v in line.split()] for line in open(f"{data}/{name}.times")]
def median(name, pick):
    return statistics.median(pick(run) for run in runs(name))
wall, cpu, peak = (lambda r: r[0]), (lambda r: r[1] + r[2]), (lambda r: r[3] * 1024 / 1e6)
goal = float(goal)
if measure in ("wall", "cpu"):
    pick = wall if measure == "wall" else cpu
    value = statistics.median(pick(x) / pick(y) for x, y in zip(runs(a), runs(b)))
    text = f"ours {median(a, pick):.2f} s, {b} {median(b, pick):.2f} s: ratio {value:.2f} (goal ≤ {goal}×)"
elif measure == "more":
    value = median(a, peak) - median(b, peak)
    text = f"ours {median(a, peak):.0f} MB, {b} {median(b, peak):.0f} MB: {value:+.0f} MB (goal ≤ +{goal:.0f} MB)"
elif measure == "peak":
    value = median(a, peak)
    text = f"ours {value:.1f} MB (goal ≤ {goal:.0f} MB)"
else:
    value = median(a, peak) * 1e6 / 1_000_000
    text = f"ours {value:.0f} B a point (goal ≤ {goal:.0f} B)"
print(f"   {figure}: {text}: {'holds' if value <= goal else 'not held'}")
PY
}

echo "== 1. The raise per point (target: at most 0.80 of GeographicLib's time)"
bench raise_bench
ours=$(median "$data/raise_bench.json" BM_RaiseToPhaseCentre)
gl=$(median "$data/raise_bench.json" BM_GeographicLibReverseForward)
proj=$(median "$data/raise_bench.json" BM_ProjCartInverseForward)
printf '   ours %.1f ns, GeographicLib %.1f ns, PROJ %.1f ns: %s of GeographicLib, %s of PROJ\n' \
  "$ours" "$gl" "$proj" "$(ratio "$ours" "$gl")" "$(ratio "$ours" "$proj")"

echo "== 2. Reading and parsing (target: at least 0.40 of a plain line split's throughput)"
bench read_bench
split=$(median "$data/read_bench.json" BM_SplitLines)
parse=$(median "$data/read_bench.json" BM_ReadAndParse)
printf '   split %.1f ms, read and parse %.1f ms per 100 000 lines: %s of the throughput\n' \
  "$(ratio "$split" 1e6)" "$(ratio "$parse" 1e6)" "$(ratio "$split" "$parse")"

echo "== 3. The table (target: 10 times the names in at most 12 times the time)"
# In order of size: each iteration flushes the whole heap, which the largest size leaves large.
bench table_bench false
t4=$(median "$data/table_bench.json" BM_AddDistinctNames/10000)
t5=$(median "$data/table_bench.json" BM_AddDistinctNames/100000)
t6=$(median "$data/table_bench.json" BM_AddDistinctNames/1000000)
printf '   10^4 %.2f ms, 10^5 %.2f ms, 10^6 %.2f ms: x%s then x%s\n' \
  "$(ratio "$t4" 1e6)" "$(ratio "$t5" 1e6)" "$(ratio "$t6" 1e6)" "$(ratio "$t5" "$t4")" "$(ratio "$t6" "$t5")"

echo "== 4. Whole imports of 1 000 000 lines beside cct (PROJ's geodesy tool on the same points)"
[ -f "$data/distinct.xyz" ] || "$bin/make_export" 1000000 1000000 "$data/distinct.txt" "$data/distinct.xyz"
[ -f "$data/repeat100.xyz" ] || "$bin/make_export" 1000000 100 "$data/repeat100.txt" "$data/repeat100.xyz"
[ -f "$data/rovers.txt" ] || "$bin/make_export" 1000001 1000000 "$data/rovers.txt"
import="$bin/gpsimport import $data/distinct.txt --station BASE"
cart="cct -I +proj=cart +ellps=WGS84 < $data/distinct.xyz"
grid=$data/grid.sqlite
rm -f "$grid"
paired csv "$import --format csv" cct "$cart"
goal "csv, wall" csv cct wall 0.5
goal "csv, CPU (user+sys)" csv cct cpu 0.7
paired grid "$import --grid $grid" cct "$cart" "rm -f $grid"
goal "--grid FILE, wall" grid cct wall 1.0
goal "--grid FILE, peak memory" grid csv more 32
paired geojson "$import --format geojson" cct "$cart"
goal "geojson, wall" geojson cct wall 1.0
paired repeat100 "$bin/gpsimport import $data/repeat100.txt --station BASE --format csv" \
  cct "cct -I +proj=cart +ellps=WGS84 < $data/repeat100.xyz"
goal "1 000 000 lines over 100 names, csv, wall" repeat100 cct wall 0.3
goal "1 000 000 lines over 100 names, csv, peak memory" repeat100 - peak 32
paired check "$bin/gpsimport check $data/distinct.txt" csv "$import --format csv"
goal "check alone beside the csv import, wall" check csv wall 1.0
# The report, the plan and the check of repeats once each: memory, not time, is their figure.
timed report "$bin/gpsimport import $data/rovers.txt --station BASE --format csv --report $data/rovers.html"
timed plot "$bin/gpsimport import $data/rovers.txt --station BASE --format csv --plot $data/rovers.svg"
rm "$data/rovers.html" "$data/rovers.svg"
goal "--report of 1 000 000 rovers, peak memory" report csv more 32
goal "--plot of 1 000 000 rovers, peak memory" plot csv more 32
# The check exits 1 when it warns, as it does here on nearly every line.
timed check100 "$bin/gpsimport check $data/repeat100.txt --format json || [ \$? -eq 1 ]"
goal "check of the lines over 100 names, as JSON, peak memory" check100 - peak 32

echo "== 5. JSON rows: our writer beside RapidJSON's Writer (kept while ours is faster)"
bench json_rows_bench
ours=$(median "$data/json_rows_bench.json" BM_JsonOutput)
rapid=$(median "$data/json_rows_bench.json" BM_RapidJsonRows)
printf '   10 000 rows: ours %.2f ms, RapidJSON %.2f ms: RapidJSON takes %s of our time\n' \
  "$(ratio "$ours" 1e6)" "$(ratio "$rapid" 1e6)" "$(ratio "$rapid" "$ours")"

echo "== 6. 1 000 000 points into a national grid and above the geoid, beside cct doing the same"
# The same transformation both ways: WGS84 geocentric to RDN2008 / UTM zone 32N (a null datum
# shift) and EGM96's undulation at each point; gpsimport reads the export and writes every point.
geoid=/usr/share/proj/egm96_15.gtx
paired points "$import --format points --crs EPSG:6707 --geoid $geoid" \
  cct "cct +proj=pipeline +step +inv +proj=cart +ellps=WGS84 +step +proj=vgridshift +grids=$geoid \
    +multiplier=1 +step +proj=utm +zone=32 +ellps=GRS80 < $data/distinct.xyz"
goal "points in EPSG:6707 above EGM96, wall" points cct wall 1.0

echo "== 7. The memory of the csv import: its peak a point, and what holds the heap at its peak"
goal "csv, peak memory a point" csv - perpoint 128
[ -f "$data/distinct100k.txt" ] || "$bin/make_export" 100000 100000 "$data/distinct100k.txt"
python3 bench/heap_holders.py 100000 "$data/massif.out" \
  "$bin/gpsimport" import "$data/distinct100k.txt" --station BASE --format csv

echo "== Summary"
held=$(grep -c ': holds$' "$data/goals.txt" || true)
echo "   $held of $(wc -l <"$data/goals.txt") goals hold; not held:"
grep ': not held$' "$data/goals.txt" || echo "   none"
