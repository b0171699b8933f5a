#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that a Linux desktop finds what it needs: the three
# programs, the menu entry naming an installed program and an icon of that name in the hicolor theme.
# Argument: the build folder.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
    echo "install-check: $*" >&2
    exit 1
}
for program in orvan-remote-monitor orvan-remote orvan-desk-sim; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
done
entry=$prefix/share/applications/orvan-remote-monitor.desktop
[ -f "$entry" ] || fail "the desktop entry is missing"
grep -qx '\[Desktop Entry\]' "$entry" || fail "the desktop entry has no [Desktop Entry] group"
grep -qx 'Type=Application' "$entry" || fail "the desktop entry is not an application"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 32 256; do
    picture=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [ -f "$picture" ] || fail "no ${size}x${size} icon named $icon"
    [ "$(identify -format '%wx%h' "$picture")" = "${size}x${size}" ] || fail "the ${size}x${size} icon has another size"
done
# The installed monitor runs and knows its options, with no display to show a window on.
env -u DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/orvan-remote-monitor" --help | grep -q -- '--connect' || fail "the installed monitor does not run"
echo "install-check: ok"
