#!/usr/bin/env bash
# Builds SQLite, libxml2 and PROJ for one Windows target from Debian's source packages, as static
# libraries in a cache outside the checkout, and prints the folders CMake is to search for them.
#
# Usage: scripts/build-windows-libraries.sh windows-i686|windows-x64   (the CMake preset)
# Prints one line, the libraries' folders separated by ";", for the toolchains'
# GPSIMPORT_WINDOWS_LIBRARIES (cmake --preset windows-x64 -DGPSIMPORT_WINDOWS_LIBRARIES="...").
# Each library lands in <cache>/<target>/<package>-<Debian version>/, built once and reused by
# later runs; a build is made in a folder beside it and renamed only when whole, so an interrupted
# run leaves nothing that looks built. PROJ's database, proj.db, made by PROJ's build from its SQL
# files, is in the PROJ folder's share/proj/, for the installer to ship beside the program.
# Needs a deb-src entry for apt (scripts/install-deps.sh writes it), the MinGW-w64 compilers,
# tclsh and sqlite3 for the build machine (SQLite's and PROJ's generators).
set -euo pipefail

# The presets' targets, which their toolchain files are named after.
case "${1:-}" in
  windows-i686) readonly target=i686-w64-mingw32 ;;
  windows-x64) readonly target=x86_64-w64-mingw32 ;;
  *) echo "usage: $0 windows-i686|windows-x64" >&2; exit 2 ;;
esac
checkout=$(cd "$(dirname "$0")/.." && pwd)
readonly checkout
# The toolchain the project builds with: the same compilers, flags and search roots for the libraries.
readonly toolchain=$checkout/cmake/toolchains/$target.cmake
readonly cache=${XDG_CACHE_HOME:-$HOME/.cache}/gpsimport/windows-libraries/$target
# The machine's two cores are shared with other builds.
readonly jobs=2

# The Debian version apt would fetch of source package $1 (its .dsc's name, less the epoch).
source_version() {
  local dsc
  dsc=$(apt-get source --print-uris -qq "$1" | awk '$2 ~ /\.dsc$/ { print $2; exit }')
  [ -n "$dsc" ] || { echo "$0: apt knows no source package $1: is there a deb-src entry (scripts/install-deps.sh)?" >&2; exit 1; }
  dsc=${dsc%.dsc}
  echo "${dsc#*_}"
}

# Fetches source package $1 into the working folder $2 and unpacks it there with Debian's patches
# applied (apt-get source runs dpkg-source -x); prints the unpacked tree's path.
fetch_source() {
  (cd "$2" && apt-get source -qq "$1" >&2)
  find "$2" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1
}

# SQLite, through its configure script, which makes the amalgamation (with tclsh) and builds it.
build_sqlite3() {
  local source=$1 prefix=$2 build=$3
  (cd "$build" && "$source/configure" -q \
     --host="$target" --build="$(gcc -dumpmachine)" --prefix="$prefix" \
     `# One .exe: a static library only.` \
     --disable-shared --enable-static \
     `# Nothing of Tcl, readline or editline: the library alone is wanted.` \
     --disable-tcl --disable-readline --disable-editline \
     `# A static library in a program loads no extensions.` \
     --disable-load-extension \
     `# Full-text search is of no use to a grid.` \
     --disable-fts3 --disable-fts4 --disable-fts5 \
     `# R-trees: a GeoPackage made by GIS tools has a spatial index whose triggers need them, as` \
     `# Debian's SQLite has on Linux. Sessions are of no use; so is geopoly, off unless named` \
     `# (configure turns it on for --disable-geopoly too).` \
     --enable-rtree --disable-session \
     `# The target's programs end in .exe: this is what makes configure choose Windows' OS layer.` \
     config_TARGET_EXEEXT=.exe \
     CC="$target-gcc-posix" CC_FOR_BUILD=gcc CFLAGS="-O2")
  # The generators run on the build machine: their names have no .exe (configure gives them the
  # target's), and Debian's cross-building patch builds the parser generator for it.
  local generators=(BEXE= CROSS_BUILDING=yes)
  make -s -C "$build" -j"$jobs" "${generators[@]}" libsqlite3.la >&2
  make -s -C "$build" "${generators[@]}" lib_install >&2
  install -D -m 644 -t "$DESTDIR$prefix/include" "$build/sqlite3.h" "$source/src/sqlite3ext.h"
  # libtool's archive description names build folders and is of no use to CMake.
  rm -f "$DESTDIR$prefix"/lib/*.la
}

# libxml2, through its CMake build.
build_libxml2() {
  local source=$1 prefix=$2 build=$3
  cmake -S "$source" -B "$build" -G Ninja --toolchain "$toolchain" -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    `# One .exe: a static library only.` \
    -DBUILD_SHARED_LIBS=OFF \
    `# No network: the program reads and writes local files only.` \
    -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
    `# No Python bindings, programs or tests: the library alone is wanted.` \
    -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF \
    `# MinGW has no iconv and ICU is not wanted: libxml2's own UTF-8, UTF-16 and Latin encodings` \
    `# serve the documents, which are written in UTF-8.` \
    -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF \
    `# No compressed documents: no zlib or liblzma.` \
    -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_LZMA=OFF \
    `# A static library loads no modules.` \
    -DLIBXML2_WITH_MODULES=OFF >&2
  cmake --build "$build" -j "$jobs" >&2
  cmake --install "$build" >&2
}

# PROJ, through its CMake build, on the SQLite built here, whose folder is $4.
build_proj() {
  local source=$1 prefix=$2 build=$3 sqlite=$4
  cmake -S "$source" -B "$build" -G Ninja --toolchain "$toolchain" -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    `# One .exe: a static library only.` \
    -DBUILD_SHARED_LIBS=OFF \
    `# The SQLite built here, for the target; proj.db is made by the build machine's sqlite3.` \
    -DSQLITE3_INCLUDE_DIR="$sqlite/include" -DSQLITE3_LIBRARY="$sqlite/lib/libsqlite3.a" \
    -DEXE_SQLITE3="$(command -v sqlite3)" \
    `# No network grids (curl) and no GeoTIFF grids (libtiff): the program's geoid is a .gtx grid.` \
    -DENABLE_CURL=OFF -DENABLE_TIFF=OFF \
    `# No programs and no tests: the library and its database alone are wanted.` \
    -DBUILD_APPS=OFF -DBUILD_TESTING=OFF \
    `# PROJ's own copy of nlohmann's JSON headers: the build machine's are not the target's.` \
    -DNLOHMANN_JSON_ORIGIN=internal >&2
  cmake --build "$build" -j "$jobs" >&2
  cmake --install "$build" >&2
}

# Builds source package $1 with build_$1 into the cache folder $2 unless it is there, passing the
# rest of the arguments on; reports the time a build took. build_$1 builds for the folder $2 and
# installs below $DESTDIR.
ensure_built() {
  local package=$1 prefix=$2
  shift 2
  [ -d "$prefix" ] && return 0
  local work start
  work=$(mktemp -d)
  trap "rm -rf '$work'" EXIT
  start=$SECONDS
  echo "Building $package for $target into $prefix" >&2
  local source
  source=$(fetch_source "$package" "$work")
  mkdir "$work/build"
  # Built for the folder it ends in (CMake's configuration files name it), installed in a stage,
  # moved beside that folder (a copy where the cache is on another file system) and renamed when
  # whole. What an interrupted run left beside it is removed.
  local partial=$prefix.partial
  rm -rf "$partial"
  DESTDIR=$work/stage "build_$package" "$source" "$prefix" "$work/build" "$@"
  mv "$work/stage$prefix" "$partial"
  mv "$partial" "$prefix"
  rm -rf "$work"
  trap - EXIT
  echo "Built $package for $target in $((SECONDS - start)) s" >&2
}

mkdir -p "$cache"
sqlite3=$cache/sqlite3-$(source_version sqlite3)
libxml2=$cache/libxml2-$(source_version libxml2)
# PROJ's configuration names the SQLite library it was built on: a new SQLite is a new PROJ.
proj=$cache/proj-$(source_version proj)-on-${sqlite3##*/}
ensure_built sqlite3 "$sqlite3"
ensure_built libxml2 "$libxml2"
ensure_built proj "$proj" "$sqlite3"
echo "$sqlite3;$libxml2;$proj"
