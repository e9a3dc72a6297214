#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need; safe to rerun.
# `install-deps.sh run` installs only those that building and running the program need.
set -euo pipefail

# The program and the plug-in: the compiler and build tools, the libraries they link (SQLite for
# the grid, OpenSSL's libcrypto for the SHA-256 by which a grid knows the exports it imported,
# libxml2 for the plan, the report and the XML documents, PROJ for the national grids, ncurses for
# the dialog on a terminal), CLI11, RapidJSON and fmt (its headers: the shortest number texts), and
# help2man, which writes the man page.
run_packages=(
  cmake ninja-build g++ pkg-config
  libsqlite3-dev libssl-dev libxml2-dev libproj-dev libncurses-dev libcli11-dev rapidjson-dev libfmt-dev help2man
)

test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libgeographiclib-dev tmux valgrind
  # The plan and the report are written through libxml2; the tests read them with xmllint,
  # librsvg's renderer and a headless Chromium, the pictures through libpng, and the report
  # printed to PDF through poppler's pdftotext.
  libxml2-dev libxml2-utils librsvg2-bin chromium libpng-dev poppler-utils
  clang libclang-rt-14-dev
  # The Debian package: Debian's build flags, its dependencies, its checks, its man page read.
  dpkg-dev lintian man-db
  # The survey documents: GeoJSON through RapidJSON, KML and GPX through libxml2; the readers the
  # tests hand them to (GDAL, GPSBabel, xmllint, nlohmann's JSON parser).
  rapidjson-dev libxml2-dev gdal-bin gpsbabel libxml2-utils nlohmann-json3-dev
  # The DXF drawing's second reader beside GDAL: ezdxf, which audits it as CAD would.
  python3-ezdxf
  # A GeoPackage grid, read by GDAL's validator and Python bindings.
  python3-gdal
  # The performance figures: the peers measured beside the import, and a timer of processes.
  libproj-dev geographiclib-tools proj-bin time
  # The points in a national grid and above the geoid, through libproj and EGM96's grid; the tests
  # hold them against cct and pyproj (Debian's python3).
  libproj-dev proj-data proj-bin python3-pyproj
  # The Windows builds: MinGW-w64 cross compilers, GoogleTest's sources, and Wine on a virtual
  # screen to run them (32-bit programs need Wine's i386 half), with Wine's fonts, whose symbols
  # draw the caption buttons; NSIS for their installers.
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix googletest
  wine wine32:i386 wine64 fonts-wine xvfb x11-apps x11-utils imagemagick nsis
  # Their SQLite, libxml2 and PROJ, cross-built from Debian's sources: SQLite's configure and make,
  # which makes its amalgamation with tclsh; PROJ's build, which makes proj.db with sqlite3.
  make tcl sqlite3
)

case ${1:-} in
  run) packages=("${run_packages[@]}") ;;
  "") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run]" >&2; exit 2 ;;
esac

# The Windows builds' libraries are cross-built from Debian's source packages
# (scripts/build-windows-libraries.sh): each enabled deb stanza of apt's deb822 sources gets a
# deb-src twin (the same stanza, its type changed: same URIs, suites, components and key) where
# none is there yet. Prints whether it wrote any.
add_source_stanzas() {
  local added=/etc/apt/sources.list.d/gpsimport-deb-src.sources
  local sources=(/etc/apt/sources.list.d/*.sources)
  [ -e "${sources[0]}" ] || return 0
  local stanzas
  stanzas=$(awk '
    # A stanza ends at a blank line or at the end of its file; continuation lines (a key given
    # inline) are kept as they are.
    function flush() {
      key = uris "|" suites "|" components
      if (enabled && types ~ /(^| )deb-src( |$)/) have[key] = 1
      if (enabled && types ~ /(^| )deb( |$)/) { wanted[key] = 1; twin[key] = text }
      types = uris = suites = components = text = ""; enabled = 1
    }
    BEGIN { enabled = 1 }
    FNR == 1 { flush() }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    {
      line = $0; field = tolower($1); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
      if (field == "types:") { types = value; line = "Types: deb-src" }
      else if (field == "uris:") uris = value
      else if (field == "suites:") suites = value
      else if (field == "components:") components = value
      else if (field == "enabled:" && tolower(value) == "no") enabled = 0
      text = text line "\n"
    }
    END { flush(); for (key in wanted) if (!(key in have)) printf "\n%s", twin[key] }
  ' "${sources[@]}")
  [ -n "$stanzas" ] || return 0
  printf '# deb-src twins of the deb stanzas, for the Windows builds'"'"' libraries (scripts/install-deps.sh).\n%s\n' "$stanzas" | $sudo tee -a "$added" >/dev/null
  echo added
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Only the tests build for Windows.
if [ "${1:-}" != run ] && [ -n "$(add_source_stanzas)" ]; then $sudo apt-get update -qq; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Wine's 32-bit half comes from the i386 architecture, added only when it is wanted.
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
