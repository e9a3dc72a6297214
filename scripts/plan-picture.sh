#!/usr/bin/env bash
# Imports the dense site of 150 rovers in clusters with a plan in the national grid, as a surveyor
# would, and saves a picture of the plan as librsvg draws it (docs/dense-plan.png by default).
#   scripts/plan-picture.sh [PICTURE.png]
set -euo pipefail
cd "$(dirname "$0")/.."
picture=${1:-docs/dense-plan.png}

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target gpsimport leica_rx1250xc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build/default/bin/gpsimport import tests/fixtures/dense_site_in_clusters.txt --station STAZ \
  --crs EPSG:6707 --plot "$work/plan.svg" >/dev/null
rsvg-convert --width 1000 --background-color white "$work/plan.svg" -o "$work/plan.png"
mkdir -p "$(dirname "$picture")"
# In a palette of its own, the picture stays small.
convert "$work/plan.png" -strip -colors 64 "PNG8:$picture"
echo "saved $picture"
