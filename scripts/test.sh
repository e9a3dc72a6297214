#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test, plain and under the sanitizers,
# and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
for preset in default asan; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
# The fuzz targets, a bounded run of each on its seeds (clang, ASan and UBSan).
scripts/fuzz.sh --smoke
