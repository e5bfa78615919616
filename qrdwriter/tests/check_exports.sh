#!/bin/sh
# The library shows its exports, the output helpers and the clock, and nothing
# of its insides. Usage: check_exports.sh LIBRARY EXPORT_LIST
set -eu
export LC_ALL=C
lib=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sort -u "$2" > "$work/expected"
nm -D --defined-only -C "$lib" | awk '$2 == "T" { $1 = ""; $2 = ""; print }' | sed 's/^ *//; s/(.*//' |
  grep -Ev '^(QrdSink::|MakeQrd(File|Memory|Failing)Sink$|QrdToday$)' | sort -u > "$work/shown"
missing=$(comm -13 "$work/shown" "$work/expected")
extra=$(comm -23 "$work/shown" "$work/expected")
status=0
if [ -n "$missing" ]; then echo "not exported:"; echo "$missing"; status=1; fi
if [ -n "$extra" ]; then echo "exported but not an export of the library:"; echo "$extra"; status=1; fi
exit $status
