#!/usr/bin/env bash
# Installs what is needed, builds, and imports the bundled sample export in batch mode into a
# grid database (build/example-grid.sqlite), printing the baselines.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target gpsimport
build/default/bin/gpsimport import examples/cantiere_nord.txt --station BASE_NORD \
  --grid build/example-grid.sqlite "$@"
