#!/usr/bin/env bash
# Makes the Debian package from the build into a scratch folder and checks what
# dpkg-deb lists and reads in it: the main program, the sample project the
# guide names, the copyright file in the machine-readable format, the Debian
# changelog and a manual page for every program, compressed as policy asks
# (gzip -9n: no file name, no time stamp), the changelog's first entry the
# package's own version, and no maintainer script (the private libraries need
# no ldconfig). Given lintian and the tags the build expects of it (comma
# separated), lintian reports no other error or warning.
#   package_test.sh BUILD OUT [LINTIAN EXPECTED-TAGS]
set -euo pipefail
build=$1
out=$2
lintian=${3:-}
expected=${4:-}
rm -rf "$out"
mkdir -p "$out"

fail() { echo "package_contents: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || fail "cpack failed: $(tail -5 "$out/cpack.log")"
deb=$(find "$out" -maxdepth 1 -name '*.deb')
[ -n "$deb" ] || fail "no package in $out"

listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/Brel_Win ./usr/share/brel/samples/harbour/harbour.zvk ./usr/share/brel/samples/harbour/harbour.brl \
            ./usr/share/doc/brel/copyright ./usr/share/doc/brel/changelog.Debian.gz; do
  grep -qx -- "$file" <<<"$listing" || fail "the package does not hold $file"
done

root="$out/root"
dpkg-deb -x "$deb" "$root"
doc="$root/usr/share/doc/brel"
[ "$(head -1 "$doc/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^Files: \*$' "$doc/copyright" || fail "the copyright file has no paragraph for all files"

# The gzip header: magic and method (1f 8b 08), flags, time stamp, extra flags.
check_gzip() {
  local header
  header=$(od -An -tx1 -N10 "$1" | tr -d ' \n')
  [ "${header:0:6}" = 1f8b08 ] || fail "$2 is not gzip data"
  (( (16#${header:6:2} & 8) == 0 )) || fail "$2 names its file (gzip without -n)"
  [ "${header:8:8}" = 00000000 ] || fail "$2 has a time stamp (gzip without -n)"
  [ "${header:16:2}" = 02 ] || fail "$2 is not compressed at the highest level (gzip -9)"
}
check_gzip "$doc/changelog.Debian.gz" "the compressed changelog"
for program in "$root"/usr/bin/*; do
  page="$root/usr/share/man/man1/$(basename "$program").1.gz"
  [ -e "$page" ] || fail "$(basename "$program") has no manual page"
  check_gzip "$(readlink -f "$page")" "the manual page of $(basename "$program")"
  gzip -dc "$page" | grep -q "^\.SH SYNOPSIS" || fail "the manual page of $(basename "$program") has no synopsis"
done
control=$(dpkg-deb -I "$deb")
for script in preinst postinst prerm postrm; do
  ! grep -qw "$script" <<<"$control" || fail "the package has a $script script"
done
version=$(dpkg-deb -f "$deb" Version)
first=$(gzip -dc "$doc/changelog.Debian.gz" | head -1)
[[ "$first" == "brel ($version) "* ]] || fail "the changelog's first entry is '$first', the package $version"
if [ -n "$lintian" ]; then
  "$lintian" --fail-on error,warning --suppress-tags "$expected" "$deb" >"$out/lintian.log" 2>&1 ||
    fail "lintian: $(grep -E '^[EW]: ' "$out/lintian.log" || cat "$out/lintian.log")"
fi
echo "package_contents: $deb holds the suite, its sample, manual pages, copyright and changelog"
