#!/usr/bin/env bash
# Runs every performance figure side by side and prints the ratios: the raise beside GeographicLib
# and PROJ, reading beside a plain line split, the table's growth, and whole imports beside
# CartConvert and cct, with the peak memory of an import whose lines repeat a few names and of the
# check of those lines, which finds a repeat on nearly every one; and the JSON rows beside RapidJSON.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
bin=build/release/bin
data=build/release/bench-data
mkdir -p "$data"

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

echo "== 4. Whole imports of 1 000 000 lines (target: faster than CartConvert and cct; under 32 MB)"
rm -f "$data"/*.times
[ -f "$data/distinct.txt" ] || "$bin/make_export" 1000000 1000000 "$data/distinct.txt" "$data/distinct.xyz"
[ -f "$data/repeat100.txt" ] || "$bin/make_export" 1000000 100 "$data/repeat100.txt"
measure() {  # "seconds peak-KB" of a command whose output is thrown away
  /usr/bin/time -f '%e %M' -o "$data/time.txt" "$@" >/dev/null 2>"$data/stderr.txt" </dev/null || true
  cat "$data/time.txt"
}
# Five rounds of the three, one after another; each one's median.
for _ in 1 2 3 4 5; do
  measure "$bin/gpsimport" import "$data/distinct.txt" --station BASE --format csv >>"$data/gpsimport.times"
  measure sh -c "CartConvert -r < '$data/distinct.xyz'" >>"$data/cartconvert.times"
  measure sh -c "cct -I +proj=cart +ellps=WGS84 < '$data/distinct.xyz'" >>"$data/cct.times"
done
middle() { sort -n "$data/$1.times" | sed -n 3p; rm "$data/$1.times"; }  # the median line of five
read -r ti mi < <(middle gpsimport)
read -r tc _ < <(middle cartconvert)
read -r tp _ < <(middle cct)
read -r _ mr < <(measure "$bin/gpsimport" import "$data/repeat100.txt" --station BASE --format csv)
printf '   gpsimport %ss (peak %s MB), CartConvert -r %ss, cct %ss: %s of CartConvert, %s of cct\n' \
  "$ti" "$((mi / 1024))" "$tc" "$tp" "$(ratio "$ti" "$tc")" "$(ratio "$ti" "$tp")"
printf '   1 000 000 lines repeating 100 names: peak %s MB\n' "$((mr / 1024))"
read -r _ mc < <(measure "$bin/gpsimport" check "$data/repeat100.txt" --format json)
printf '   their check, nearly every line a repeat found and written as JSON: peak %s MB\n' "$((mc / 1024))"

echo "== 5. JSON rows: our writer beside RapidJSON's Writer (kept while ours is faster)"
bench json_rows_bench
ours=$(median "$data/json_rows_bench.json" BM_JsonOutput)
rapid=$(median "$data/json_rows_bench.json" BM_RapidJsonRows)
printf '   10 000 rows: ours %.2f ms, RapidJSON %.2f ms: RapidJSON takes %s of our time\n' \
  "$(ratio "$ours" 1e6)" "$(ratio "$rapid" 1e6)" "$(ratio "$rapid" "$ours")"

echo "== 6. 1 000 000 points into a national grid and above the geoid (target: faster than cct doing the same)"
# The same transformation both ways: WGS84 geocentric to RDN2008 / UTM zone 32N (a null datum
# shift) and EGM96's undulation at each point; gpsimport reads the export and writes every point.
geoid=/usr/share/proj/egm96_15.gtx
for _ in 1 2 3 4 5; do
  measure "$bin/gpsimport" import "$data/distinct.txt" --station BASE --format points --crs EPSG:6707 \
    --geoid "$geoid" >>"$data/points.times"
  measure sh -c "cct +proj=pipeline +step +inv +proj=cart +ellps=WGS84 +step +proj=vgridshift +grids=$geoid \
    +multiplier=1 +step +proj=utm +zone=32 +ellps=GRS80 < '$data/distinct.xyz'" >>"$data/cct.times"
done
read -r tg _ < <(middle points)
read -r tp _ < <(middle cct)
printf '   gpsimport --format points %ss, cct %ss: %s of cct\n' "$tg" "$tp" "$(ratio "$tg" "$tp")"
