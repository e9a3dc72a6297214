#!/bin/sh
# What help2man reads to write gpsimport(1): the program's own help and version, laid out as a man
# page's sections (each command's forms, a section per command with its options, the output
# formats, the exit status); the program is named in $GPSIMPORT.
set -e
case $1 in
  --version) exec "$GPSIMPORT" --version ;;
esac
commands="import check grid"

# One part of a command's help: "usage", its form; "section", its description, what it does and
# its options (each command's --help left to the common options); "formats", what each --format
# prints; "status", its exit status and what ends it early.
part() {
  "$GPSIMPORT" "$1" --help | awk -v command="$1" -v want="$2" '
    NR == 1 { description = $0; next }
    /^Usage: / { if (want == "usage") { sub(/^Usage: [^ ]* [^ ]*/, ""); print "gpsimport " command $0 }; next }
    /^(Positionals|Options):$/ { in_options = 1; next }
    /^$/ { next }
    /^  -h, --help / { next }
    in_options && /^  / { options = options $0 "\n"; next }
    { in_options = 0 }
    /^What each --format prints:$/ { in_formats = 1; next }
    in_formats && /^  / { if (want == "formats") { sub(/: /, "  "); print }; next }
    /^Exit status: / { in_status = 1; sub(/^Exit status: /, "") }
    in_status { status = status (status == "" ? "" : " ") $0; next }
    { prose = prose $0 "\n\n" }
    END {
      if (want == "section") printf "%s.\n\n%s%s", description, prose, options
      if (want == "status") printf "  %s  %s\n", command, status
    }'
}

# The program's own usage lines, in the form help2man takes them for the synopsis.
prefix="Usage:"
for command in $commands; do
  echo "$prefix $(part $command usage)"
  prefix="  or: "
done
echo "$prefix gpsimport --help | --version"
echo
# The program's description, and its options common to every command.
"$GPSIMPORT" --help | awk '
  NR == 1 { print; print ""; next }
  /^Options:$/ { on = 1; print; next }
  on && /^  / { print; next }
  { on = 0 }'
for command in $commands; do
  echo
  echo "*$command*"
  part $command section
done
echo
echo "*Output formats*"
part import formats
echo
echo "*Exit status*"
for command in $commands; do part $command status; done
