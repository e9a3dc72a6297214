#!/usr/bin/env bash
# Imports the example export with a report, as a surveyor would, and saves a picture of the
# report's first screen as a headless Chromium shows it (docs/report.png by default).
#   scripts/report-screenshot.sh [PICTURE.png]
set -euo pipefail
cd "$(dirname "$0")/.."
picture=${1:-docs/report.png}

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target gpsimport leica_rx1250xc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Run from the checkout, so that the report names the export as examples/cantiere_nord.txt.
build/default/bin/gpsimport import examples/cantiere_nord.txt --station BASE_NORD --reference phase \
  --report "$work/report.html" --title "Cantiere nord: rilievo del 16 maggio 2024" \
  --report-field job=2024-17 --report-field "client=Comune di Trento" --report-field "operator=M. Rossi" \
  --report-field "receiver=RX1250XC" --report-field "antenna=AX1202 GG" >/dev/null
# Chromium runs as root only without its sandbox.
chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" --hide-scrollbars \
  --window-size=1000,1500 --screenshot="$work/shot.png" "file://$work/report.html" 2>/dev/null
mkdir -p "$(dirname "$picture")"
# Smaller, and in a palette of its own, the picture stays small.
convert "$work/shot.png" -resize 70% -strip -colors 96 "PNG8:$picture"
echo "saved $picture"
