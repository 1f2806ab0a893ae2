#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian 12 root (debootstrap) and
# starts it there: the package's dependencies must be enough on a clean
# system. Needs root and the Debian mirror; not part of `make test`.
#   tools/check-package.sh path/to/zentrik_X_amd64.deb [root-folder]
set -euo pipefail

deb=$(readlink -f "$1")
root=${2:-/var/tmp/zentrik-debian12}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
  echo "== debootstrap bookworm into $root"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
    || { tail -20 "$root.debootstrap.log"; exit 1; }
fi

mounted=()
cleanup() { for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done; }
trap cleanup EXIT
for fs in proc dev; do
  mount --bind "/$fs" "$root/$fs"; mounted+=("$root/$fs")
done

cp "$deb" "$root/tmp/zentrik.deb"
echo "== apt-get install ./zentrik.deb"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/zentrik.deb >/dev/null

echo "== zentrik --version"
chroot "$root" zentrik --version

echo "== zentrik draws its window (offscreen, kit on loopback)"
rm -rf "$root/tmp/work"; mkdir -p "$root/tmp/work"
chroot "$root" env QT_QPA_PLATFORM=offscreen HOME=/tmp/work ZENTRIK_CONNECTIVITY=fixed \
  zentrik --kit-host 127.0.0.1 --local-port 0 --workdir /tmp/work --screenshot /tmp/work/window.png
[ -s "$root/tmp/work/window.png" ] && [ -f "$root/tmp/work/Data/ZentrikData.s3db" ]
cp "$root/tmp/work/window.png" "${deb%.deb}-window.png"
echo "== menu entry and icon"
chroot "$root" ls /usr/share/applications/zentrik.desktop /usr/share/icons/hicolor/scalable/apps/zentrik.svg
echo "package ok: installed and started on a clean Debian 12 (window: ${deb%.deb}-window.png)"
