#!/bin/sh
# Makes the Debian package of the Linux build from its install tree:
#   make-deb.sh ROOT VERSION OUT.deb
# ROOT holds what "make install DESTDIR=ROOT PREFIX=/usr" put there; this adds
# the package's documentation and control files and builds it with dpkg-deb.
set -eu
root=$1 version=$2 out=$3
doc=$root/usr/share/doc/veltrane
mkdir -p "$doc" "$root/DEBIAN"

strip --remove-section=.comment --remove-section=.note --strip-unneeded "$root/usr/bin/veltrane"
gzip -9n "$root/usr/share/man/man6/veltrane.6"
cat > "$doc/copyright" <<TEXT
Veltrane, a 64K intro by Halvork.
Copyright 2026 Halvork.

Everything the show draws and plays is made by the program itself at start-up.
TEXT
printf 'veltrane (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- Halvork <halvork@example.org>  %s\n' \
  "$version" "$version" "$(date -R -d @"${SOURCE_DATE_EPOCH:-1766275200}")" | gzip -9n > "$doc/changelog.gz"
chmod 644 "$doc/copyright" "$doc/changelog.gz"

# The libraries the program links, as the packages that provide them.
work=$(mktemp -d)
mkdir -p "$work/debian"
printf 'Source: veltrane\n\nPackage: veltrane\nArchitecture: any\n' > "$work/debian/control"
binary=$(cd "$root" && pwd)/usr/bin/veltrane
depends=$(cd "$work" && dpkg-shlibdeps -O "$binary" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
rm -rf "$work"

cat > "$root/DEBIAN/control" <<TEXT
Package: veltrane
Version: $version
Architecture: $(dpkg --print-architecture)
Maintainer: Halvork <halvork@example.org>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: video
Priority: optional
Description: 64K intro: procedural 3-D scenes to a synthesized soundtrack
 A real-time audiovisual show of the demoscene kind: a settings dialog, a
 loading screen that builds every texture, model and instrument
 procedurally, then ten 3-D scenes on a fixed timeline in step with a
 synthesized XM soundtrack. It runs on any OpenGL driver, software
 rendering included, and can render the show offline into a video.
TEXT
(cd "$root" && find usr -type f -exec md5sum {} +) > "$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
dpkg-deb --build --root-owner-group "$root" "$out"
