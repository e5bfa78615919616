#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the tree a user gets: the
# programs, the desktop entries naming programs that are there, the document
# types that shared-mime-info accepts, the icons, the sample project the guide
# names, the package's copyright file and changelog, and programs that find
# every library of the suite inside the prefix through their RUNPATH, none in
# the build tree.
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install_tree: $*" >&2; exit 1; }

for file in bin/Brel_Win bin/Pictor bin/BrelRen bin/DxfR15 bin/dxf_r12 bin/QrdMake \
            share/applications/brel-win.desktop share/applications/brel-pictor.desktop \
            share/applications/brel-ren.desktop share/mime/packages/brel.xml share/brel/SYSVER.DAT \
            share/icons/hicolor/scalable/apps/brel-win.svg share/icons/hicolor/scalable/apps/brel-pictor.svg \
            share/icons/hicolor/scalable/apps/brel-ren.svg \
            share/icons/hicolor/scalable/mimetypes/application-x-brel-project.svg \
            share/icons/hicolor/scalable/mimetypes/application-x-pictor-document.svg \
            share/brel/samples/harbour/harbour.zvk share/brel/samples/harbour/harbour.brl \
            share/doc/brel/copyright share/doc/brel/changelog.Debian.gz; do
  [ -e "$prefix/$file" ] || fail "missing $file"
done

# The guide names the sample where it is installed.
manual="$prefix/share/brel/brel_win.pdf"
if [ -e "$manual" ] && command -v pdftotext >/dev/null; then
  pdftotext "$manual" - | tr -d '\n' | grep -q '/usr/share/brel/samples/harbour/harbour.zvk' ||
    fail "the guide does not name the installed sample"
fi

# Every program an entry starts, its print action's included, is installed.
for program in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$prefix"/share/applications/*.desktop | sort -u); do
  [ -x "$prefix/bin/$program" ] || fail "a desktop entry starts $program, which is not installed"
done
grep -qx 'Exec=Brel_Win --print %f' "$prefix/share/applications/brel-win.desktop" || fail "no print action"

# The libraries of the suite resolve inside the prefix.
for program in "$prefix"/bin/*; do
  libraries=$(env -u LD_LIBRARY_PATH ldd "$program")
  if grep -q "not found" <<<"$libraries"; then fail "$(basename "$program"): $(grep "not found" <<<"$libraries")"; fi
  while read -r where; do
    [[ "$where" == "$prefix"/* || "$where" != "$build"/* ]] || fail "$(basename "$program") loads $where"
  done < <(awk '$2 == "=>" { print $3 }' <<<"$libraries")
  for lib in libbrel_platform.so libIRGBRELT.so libIRGBRELH.so libREGBREL.so libbrel_gl.so libWrQrd600.so; do
    where=$(awk -v lib="$lib" '$1 == lib { print $3 }' <<<"$libraries")
    [ -z "$where" ] || [[ "$where" == "$prefix"/* ]] || fail "$(basename "$program") finds $lib at $where"
  done
done

# shared-mime-info takes the package and maps the extensions in any case.
if command -v update-mime-database >/dev/null; then
  mime=$(mktemp -d)
  mkdir -p "$mime/packages"
  cp "$prefix/share/mime/packages/brel.xml" "$mime/packages/"
  update-mime-database "$mime" 2>/dev/null
  grep -q 'application/x-brel-project:\*\.zvk' "$mime/globs2" || fail "*.zvk is not a Brel project"
  grep -q 'application/x-pictor-document:\*\.jxd' "$mime/globs2" || fail "*.jxd is not a Pictor document"
  rm -rf "$mime"
fi
echo "install_tree: $prefix holds the suite"
