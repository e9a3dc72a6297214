#!/usr/bin/env bash
# Tests the Windows packages of both builds under Wine: a silent install into a folder of one's
# choice, the installed gpsimport.exe importing the example as the Linux one does (its rows, its
# points in a national grid above the geoid, a GeoPackage grid), a silent uninstall.
#   scripts/test-windows-installer.sh   (after the default and both Windows presets are built)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows-session.sh
# A prefix of its own, in which no earlier install can hide what this one leaves behind.
start_windows_session

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\gpsimport'
# One value the installer registered, in the registry's view of the build's word size.
registered() { wine reg query "$key" /v "$1" "/reg:$view" | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"; }
fail() { echo "$preset: $*" >&2; exit 1; }
example=$PWD/examples/cantiere_nord.txt
scratch=$windows_session_dir/scratch
mkdir "$scratch"
build/default/bin/gpsimport import "$example" --station BASE_NORD --format csv \
  </dev/null >"$scratch/linux.csv" 2>"$scratch/linux.err"
# The points in RDN2008 above the EGM96 geoid, the grid named as the README's examples name it.
readonly placed=(--crs EPSG:6707 --geoid egm96_15.gtx --format points)
build/default/bin/gpsimport import "$example" --station BASE_NORD "${placed[@]}" \
  </dev/null >"$scratch/linux-points.csv" 2>"$scratch/linux-points.err"
# The installed program finds PROJ's data beside itself, as on a machine where nobody set PROJ's
# variables; Wine would hand it the build machine's.
unset PROJ_DATA PROJ_LIB

for preset in windows-i686 windows-x64; do
  build=build/$preset
  (cd "$build" && cpack >/dev/null)
  package=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
  version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
  [[ $package == *win64 ]] && view=64 || view=32
  # NSIS takes /D= as the rest of its command line, unquoted: a folder without spaces.
  folder='C:\scelta\gpsimport'
  installed=$(winepath -u "$folder")

  wine "$build/$package.exe" /S "/D=$folder" || fail "the installer failed"
  # The installer puts in the folder exactly the zip's files, and its uninstaller.
  # (a zip lists its folders too, share/ and share/proj/, which hold the files compared)
  diff <( (unzip -Z1 "$build/$package.zip" | grep -v '/$' | sed "s|^$package/||"; echo Uninstall.exe) | sort) \
       <(cd "$installed" && find . -type f | sed 's|^\./||' | sort) || fail "installed files differ from the zip's"
  [ "$(registered DisplayName)" = gpsimport ] || fail "no DisplayName"
  [ "$(registered DisplayVersion)" = "$version" ] || fail "DisplayVersion is not $version"
  [ "$(registered UninstallString)" = "\"$folder\\Uninstall.exe\"" ] || fail "wrong UninstallString"
  [ "$(registered QuietUninstallString)" = "\"$folder\\Uninstall.exe\" /S" ] || fail "wrong QuietUninstallString"

  # From a folder of the user's, with only what the installer put in place to run on.
  cp "$example" "$scratch/"
  (cd "$scratch" && wine "$installed/gpsimport.exe" import cantiere_nord.txt --station BASE_NORD --format csv \
     </dev/null >"$scratch/$preset.csv" 2>"$scratch/$preset.err") || fail "the installed gpsimport.exe failed"
  cmp "$scratch/linux.csv" "$scratch/$preset.csv" || fail "the installed gpsimport.exe writes other rows"
  (cd "$scratch" && wine "$installed/gpsimport.exe" import cantiere_nord.txt --station BASE_NORD "${placed[@]}" \
     </dev/null >"$scratch/$preset-points.csv" 2>"$scratch/$preset-points.err") ||
    fail "the installed gpsimport.exe places no points: $(cat "$scratch/$preset-points.err")"
  cmp "$scratch/linux-points.csv" "$scratch/$preset-points.csv" || fail "the installed gpsimport.exe places the points elsewhere"
  # The rows kept in a GeoPackage grid, and listed back from it.
  (cd "$scratch" && wine "$installed/gpsimport.exe" import cantiere_nord.txt --station BASE_NORD --grid "$preset.gpkg" \
     </dev/null >/dev/null 2>"$scratch/$preset-grid.err" &&
   wine "$installed/gpsimport.exe" grid "$preset.gpkg" >"$scratch/$preset-grid.txt" 2>>"$scratch/$preset-grid.err") ||
    fail "the installed gpsimport.exe keeps no grid: $(cat "$scratch/$preset-grid.err")"
  grep -q BASE_NORD "$scratch/$preset-grid.txt" || fail "the grid lists no import of BASE_NORD"

  # What the uninstaller does itself, but waited for: run from a copy outside the folder, given
  # the folder by _?=, so that it can remove its own file and the folder with it.
  cp "$installed/Uninstall.exe" "$scratch/"
  wine "$scratch/Uninstall.exe" /S "_?=$folder" || fail "the uninstaller failed"
  ! wine reg query "$key" "/reg:$view" >/dev/null 2>&1 || fail "the uninstaller left its registry key"
  [ ! -e "$installed" ] || fail "the uninstaller left $(cd "$installed" && find .)"
  echo "$preset: $package installs, imports as on Linux, uninstalls"
done
