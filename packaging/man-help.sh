#!/bin/sh
# What help2man reads to write gpsimport(1): the program's help, then each command's under its
# own headings, and its version; the program is named in $GPSIMPORT.
set -e
case $1 in
  --version) exec "$GPSIMPORT" --version ;;
esac
"$GPSIMPORT" --help
for command in import check grid; do
  echo
  # The command's headings name it, so that help2man makes a section of each.
  "$GPSIMPORT" $command --help | sed -e '1d' -e "s/^Usage: [^ ]*/Usage: gpsimport/" -e "s/^\(Positionals\|Options\):/\1 of $command:/"
done
