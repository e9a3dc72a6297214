#!/usr/bin/env bash
# Builds the Debian package from the release preset, installs it system-wide, checks the installed
# program, man page and completion, then purges it and checks that none of its files is left.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# The package is installed for the whole machine: one run at a time, and never over an install
# that was there before.
exec 9>/tmp/gpsimport-deb-package.lock
flock 9
if dpkg-query -W -f='${Status}' gpsimport 2>/dev/null | grep -q "installed"; then
  echo "gpsimport is installed already: remove it before testing its package" >&2
  exit 1
fi

cmake --preset release
cmake --build --preset release --target deb_contents
build=$PWD/build/release
rm -f "$build"/gpsimport_*.deb
(cd "$build" && cpack -G DEB)
deb=$(echo "$build"/gpsimport_*_amd64.deb)
# Every tag lintian tells, down to the pedantic ones, is either mended or justified in the package's
# overrides (packaging/gpsimport.lintian-overrides); the hardening flags leave no hardening tag.
lintian --pedantic -I --display-info --fail-on error,warning,info,pedantic "$deb"

work=$(mktemp -d)
cleanup() {
  dpkg-query -W gpsimport >/dev/null 2>&1 && $sudo apt-get purge -y -qq gpsimport >/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

$sudo apt-get install -y -qq "$deb"
dpkg -L gpsimport >"$work/files"

# The installed program imports the installed example from elsewhere, as the build tree's does.
"$build/bin/gpsimport" import examples/cantiere_nord.txt --station BASE_NORD --format csv >"$work/expected.csv"
(cd "$work" && /usr/bin/gpsimport import /usr/share/doc/gpsimport/examples/cantiere_nord.txt \
   --station BASE_NORD --format csv >installed.csv)
cmp "$work/expected.csv" "$work/installed.csv"
[ "$(/usr/bin/gpsimport --version)" = "gpsimport $(sed -n 's/^Version: //p' <(dpkg-deb -f "$deb"))" ]

man -w gpsimport | grep -qx /usr/share/man/man1/gpsimport.1.gz
# The man page renders without a warning, with a section for each command and the exit status.
[ -z "$(MANWIDTH=80 man --warnings -l /usr/share/man/man1/gpsimport.1.gz 2>&1 >/dev/null)" ]
for section in SYNOPSIS IMPORT CHECK GRID "OUTPUT FORMATS" "EXIT STATUS" FILES EXAMPLES; do
  MANWIDTH=80 man -l /usr/share/man/man1/gpsimport.1.gz 2>/dev/null | grep -qx "$section"
done

# The completion, as bash loads it, offers both commands after the program's name.
offered=$(bash -c 'source /usr/share/bash-completion/completions/gpsimport
  COMP_WORDS=(gpsimport ""); COMP_CWORD=1; _gpsimport gpsimport "" gpsimport; echo "${COMPREPLY[*]}"')
[[ " $offered " == *" import "* && " $offered " == *" check "* ]] || { echo "completion offered: $offered" >&2; exit 1; }
# After --station it offers the points of the export on the line, as the program lists them, past
# the options before it and their values; and those of them that begin as the word does.
example=/usr/share/doc/gpsimport/examples/cantiere_nord.txt
stations() {
  bash -c 'source /usr/share/bash-completion/completions/gpsimport
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _gpsimport gpsimport "" ""; printf "%s\n" "${COMPREPLY[@]}"' \
    completion "$@" | sort
}
[ "$(stations gpsimport import --format csv "$example" --station "")" = "$(/usr/bin/gpsimport check --names "$example" | sort)" ]
[ "$(stations gpsimport import "$example" --reference phase --station BASE)" = BASE_NORD ]

$sudo apt-get purge -y -qq gpsimport
left=0
while read -r file; do
  # Folders the system shares (/usr, /usr/bin...) stay; the package's own files go.
  if { [ -e "$file" ] || [ -L "$file" ]; } && { ! [ -d "$file" ] || [[ $file == */gpsimport* ]]; }; then
    echo "left after purge: $file" >&2
    left=1
  fi
done <"$work/files"
exit $left
