#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it as Debian would: its name,
# Depends found from the libraries, the files a desktop game needs, and lintian without errors.
#   package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log") || { cat "$work/cpack.log" >&2; exit 1; }
deb=$work/brakmor_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no $(basename "$deb"):" >&2; ls "$work" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libqt6widgets6 libssl3; do
  grep -q "$library" <<<"$depends" || { echo "Depends lacks $library" >&2; exit 1; }
done

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for file in ./usr/bin/brakmor ./usr/bin/bkr ./usr/share/brakmor/miscdata/Standard.BKR \
    ./usr/share/brakmor/robots/Spinner.BKR ./usr/share/brakmor/Help.htm \
    ./usr/share/applications/org.brakmor.Brakmor.desktop ./usr/share/metainfo/org.brakmor.Brakmor.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/brakmor.png ./usr/share/mime/packages/brakmor-robot.xml \
    ./usr/share/man/man1/bkr.1.gz ./usr/share/man/man6/brakmor.6.gz ./usr/share/bash-completion/completions/bkr \
    ./usr/share/doc/brakmor/copyright ./usr/share/doc/brakmor/changelog.gz; do
  grep -qx "$file" "$work/contents" || { echo "the package lacks $file" >&2; exit 1; }
done
if grep -q '\.cfg$' "$work/contents"; then echo "the package holds a preferences file" >&2; exit 1; fi

# Errors fail the test; warnings are shown for whoever reads the log.
lintian --no-tag-display-limit "$deb" | tee "$work/lintian.txt"
if grep -q '^E:' "$work/lintian.txt"; then echo "lintian reports errors" >&2; exit 1; fi
echo "$(basename "$deb"): lintian reports no errors"
