#!/usr/bin/env bash
# Installs what building and running the program need, builds it, and imports the bundled sample
# export in batch mode into a fresh grid database (build/example-grid.sqlite). Standard output
# holds the baselines alone; what the installing and building say goes to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run >&2
# A build folder of its own, without the tests, whose tools the example does not need.
cmake --preset default -B build/example -DGPSIMPORT_BUILD_TESTS=OFF >&2
cmake --build build/example --target gpsimport >&2
# Each run shows the example's import anew: a grid keeps an export's content once.
rm -f build/example-grid.sqlite
build/example/bin/gpsimport import examples/cantiere_nord.txt --station BASE_NORD \
  --grid build/example-grid.sqlite "$@"
