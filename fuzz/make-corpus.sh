#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets from the test fixtures, the example export and
# lines of the reader's tests; rerun when those change, then commit fuzz/corpus as it stands.
# What long runs found and scripts/fuzz.sh --keep merged in (files named by their hash) stays.
set -euo pipefail
cd "$(dirname "$0")/.."

import=fuzz/corpus/import
line=fuzz/corpus/line
mkdir -p "$import" "$line"

# Whole files for the import: every fixture, the example, and a few shapes the fixtures lack.
cp tests/fixtures/*.txt "$import"/
cp examples/cantiere_nord.txt "$import"/example_cantiere_nord.txt
station='|IRE\STAZ      |HR \1.500|WGX\4364341.75|WGY\ 850174.50|WGZ\4557802.25|EHT\  251.3720|DAS\20240516|ORS\07:38|CD \                           STAZIONE|PDO\1.4|'
rover='|IRO\0012      |HR \1.800|WGX\4364352.00|WGY\ 850164.25|WGZ\4557801.75|EHT\  264.9524|DAS\20240517|ORS\ 7:52|CD \                             PALO 1|PDO\2.5|'
printf '%s\n%s\n' '|IRO\R9 |IRE\BOTH |HR \1.5|WGX\1|WGY\2|WGZ\3|E' "$rover" >"$import"/station_and_rover_on_one_line.txt
printf '%s%s\n%s\n' "$station" "$(printf '%0900d' 0)" "$rover" >"$import"/line_longer_than_999.txt
printf '%s\r\n%s\r\n%s' "$station" "$rover" "${rover/0012/0013}" >"$import"/crlf_without_final_line_feed.txt
printf '%s\n%s\n' "${rover/0012/000}" "${station/STAZ     /    }" >"$import"/empty_names.txt

# Single lines: the first two lines of each fixture and of the example, without their line
# feed, and lines of the reader's tests.
for f in tests/fixtures/*.txt examples/cantiere_nord.txt; do
  n=0
  head -n 2 "$f" | while IFS= read -r text || [ -n "$text" ]; do
    n=$((n + 1))
    printf '%s' "$text" >"$line/$(basename "$f" .txt)_$n.txt"
  done
done
i=0
while IFS= read -r text; do
  i=$((i + 1))
  printf '%b' "$text" >"$line/reader_test_$i.txt"
done <<'EOF'
|IRO\\0012 |HR \\1.500|WGX\\4397354.123|WGY\\ 690123.456|WGZ\\4556789.012|EHT\\x|DAS\\20240517|ORS\\10:15|CD \\                             PALO 1|PDO\\1.8|
|HR|HR|IRE\\|E|EE DAS\\DAS\\|CD \\
|IRO\\R1|IRE\\B1|HR
|IRE\\BASE 1   |HR \\1
|IRE\\ABCDEFGHIJKLMNOPQRST  |HR
|HR \\1.5|IRE\\LATE
|IRO\\0000000ABCDEFGHIJKLMNOPQRST
|HR \\1.5|E|WGX\\1|WGY\\2|WGZ\\3|E
|HR \\1|WGX\\ 000000000000000004397354.123456|WGY\\2|WGZ\\3|E
|PDO\\1|CD \\AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA
|IRO\\R|PDO\\   1.234567890123|
DAS\\20240517|ORS\\ 9:05
|ORS\\10:15 DAS\\2024
DAS\\21500101|ORS\\08:00\r\nDAS\\19650101|ORS\\-1:00
a|b\r\nc\r\nx\ry\r\n
EOF
