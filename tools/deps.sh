#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# As root it runs apt-get; otherwise it prints the command to run.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-serialport-dev libqt6sql6-sqlite
  qt6-svg-dev libqt6svg6
  qt6-multimedia-dev
  # the English translation: lupdate and lrelease, and CMake's LinguistTools
  qt6-l10n-tools qt6-tools-dev
  # Qt's own texts (standard buttons, the file dialogs) in Portuguese
  qt6-translations-l10n
  libgl-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtquick-dialogs
  qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick-shapes
  # the file dialogs (QtQuick.Dialogs) draw their own without a platform
  # dialog, on a folder list that Debian's package does not pull in
  qml6-module-qt-labs-folderlistmodel
  xvfb xauth python3-dbusmock dbus socat
  # make package: CPack asks dpkg-shlibdeps for the library dependencies;
  # the tests check the menu entry with desktop-file-validate
  dpkg-dev file desktop-file-utils
  # make fuzz: libFuzzer comes with clang's runtime libraries
  clang libclang-rt-14-dev
)

# One dpkg-query for the whole list (one per package took seconds on a busy
# machine, at every `make run`).
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null \
  | awk '$2 == "install" && $3 == "ok" && $4 == "installed" { printf "%s ", $1 }' || true)"
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Run as root:  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
