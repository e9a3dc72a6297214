#!/usr/bin/env bash
# Renders the import settings dialog, resource 15000 of the Windows plug-in, as the Windows host
# shows it under Wine on a virtual screen, and saves a picture of it (docs/dialog.png by default).
#   scripts/dialog-screenshot.sh [PICTURE.png]
set -euo pipefail
cd "$(dirname "$0")/.."
picture=${1:-docs/dialog.png}
caption="-- Impostazioni import --"

scripts/install-deps.sh
libraries=$(scripts/build-windows-libraries.sh windows-i686)
cmake --preset windows-i686 -DGPSIMPORT_WINDOWS_LIBRARIES="$libraries" >/dev/null
cmake --build --preset windows-i686 --target gpsimport
source scripts/windows-session.sh
start_windows_session
# The caption's buttons are drawn with Wine's symbol font, which a new prefix does not load by itself.
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

# Without --station the host leaves the dialog open for a person.
wine build/windows-i686/bin/gpsimport.exe import examples/cantiere_nord.txt </dev/null >/dev/null 2>&1 &
for ((tries = 0; tries < 300; tries++)); do
  geometry=$(xwininfo -name "$caption" 2>/dev/null) && break
  sleep 0.1
done
[ -n "${geometry:-}" ] || { echo "the dialog did not open" >&2; exit 1; }
sleep 1  # until it is drawn
value() { awk -F: -v key="$1" '$1 ~ key { gsub(/ /, "", $2); print $2 }' <<<"$geometry"; }
crop="$(value Width)x$(value Height)+$(value 'Absolute upper-left X')+$(value 'Absolute upper-left Y')"
mkdir -p "$(dirname "$picture")"
xwd -root -silent | convert xwd:- -crop "$crop" +repage "$picture"
echo "saved $picture ($crop)"
