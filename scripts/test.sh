#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test, plain and under the sanitizers,
# and a short run of each fuzz target; then the Windows builds' tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
for preset in default asan; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
  # The Debian package, installed, used and purged once the plain build has passed.
  if [ "$preset" = default ]; then scripts/test-deb-package.sh; fi
done
# The fuzz targets, a bounded run of each on its seeds (clang, ASan and UBSan).
scripts/fuzz.sh --smoke
# The Windows builds, cross-compiled with MinGW-w64, their tests run under Wine on a virtual screen.
source scripts/windows-session.sh
start_windows_session
for preset in windows-i686 windows-x64; do
  # SQLite, libxml2 and PROJ for the target, built from Debian's sources once and then reused.
  libraries=$(scripts/build-windows-libraries.sh "$preset")
  cmake --preset "$preset" -DGPSIMPORT_WINDOWS_LIBRARIES="$libraries"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
# Their installers and zips, installed, run and uninstalled under Wine.
scripts/test-windows-installer.sh
