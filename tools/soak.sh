#!/usr/bin/env bash
# Runs the soak: zentrik-soak (random user activity on the main window's
# form class against a loopback kit, with its checks) for a number of
# minutes.
#
#   tools/soak.sh [BUILD_DIR] [MINUTES] [-- zentrik-soak options, e.g. --seed N]
#
# BUILD_DIR defaults to build, MINUTES to 10. The exit status is the soak's:
# 0 when every check held, 1 when one failed; a crash is reported with its
# signal. QT_QPA_PLATFORM defaults to offscreen.

set -u

build_dir="build"
minutes="10"
if [ $# -gt 0 ] && [ "$1" != "--" ]; then build_dir="$1"; shift; fi
if [ $# -gt 0 ] && [ "$1" != "--" ]; then minutes="$1"; shift; fi
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; fi

soak="$build_dir/tests/soak/zentrik-soak"
if [ ! -x "$soak" ]; then
    echo "$0: $soak not found (build first)" >&2
    exit 2
fi
case "$minutes" in
    ''|*[!0-9.]*) echo "$0: MINUTES must be a number, not '$minutes'" >&2; exit 2 ;;
esac

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$soak" --minutes "$minutes" "$@"
status=$?
if [ "$status" -gt 128 ]; then
    echo "$0: zentrik-soak crashed (signal $((status - 128))); the seed is on its first line" >&2
elif [ "$status" -ne 0 ]; then
    echo "$0: zentrik-soak failed (exit status $status)" >&2
fi
exit "$status"
