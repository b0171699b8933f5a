#!/usr/bin/env bash
# Makes the Debian package from a build tree as scripts/package does, unpacks it into a scratch root and
# checks it as an installed system would use it: each program runs from there and answers --version and
# --help, the menu entry validates, each manual page renders without a warning, the documents are where
# Debian keeps them, and lintian finds no error and no warning.
# Arguments: the build folder, the cpack program.
set -euo pipefail
build=$1
cpack=$2
programs=(orvan-remote-monitor orvan-remote orvan-desk-sim)

fail() {
    echo "package: $*" >&2
    exit 1
}
for tool in dpkg-deb dpkg-shlibdeps dpkg-parsechangelog desktop-file-validate man lintian; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    fail "cpack failed"
}
debs=("$work"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "cpack made no package, or more than one"
fi
deb=${debs[0]}

version=$(dpkg-deb -f "$deb" Version)
architecture=$(dpkg-deb -f "$deb" Architecture)
[ "$architecture" = "$(dpkg --print-architecture)" ] || fail "architecture $architecture"
[ "$(basename "$deb")" = "orvan-remote-monitor_${version}_${architecture}.deb" ] ||
    fail "the package is named $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-ipafont-gothic fonts-dejavu-core libqt6widgets6 libqt6network6 libfreetype6 libfontconfig1; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
for field in Maintainer Section Description; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "no $field"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for program in "${programs[@]}"; do
    binary=$root/usr/bin/$program
    [ -x "$binary" ] || fail "usr/bin/$program is missing"
    ! ldd "$binary" | grep -q 'not found' || fail "$program lacks libraries: $(ldd "$binary" | grep 'not found')"
    # No display: --version and --help must not need one.
    answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" --version) ||
        fail "$program --version failed"
    [ "$answer" = "$program $version" ] || fail "$program --version says '$answer', the package is $version"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" --help >"$work/help" ||
        fail "$program --help failed"
    grep -q -- '--version' "$work/help" || fail "$program --help does not mention --version"

    page=$root/usr/share/man/man1/$program.1.gz
    [ -f "$page" ] || fail "no manual page for $program"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$program(1) renders with warnings: $warnings"
    zcat "$page" | sed 's/\\-/-/g' >"$work/page"
    grep -q "^\.TH .*\"$program $version\"" "$work/page" ||
        fail "$program(1) does not carry the version $version"
    [ -f "$root/usr/share/bash-completion/completions/$program" ] || fail "no bash completion for $program"
done

entry=$root/usr/share/applications/orvan-remote-monitor.desktop
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"

doc=$root/usr/share/doc/orvan-remote-monitor
head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
zcat "$doc/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
    fail "the changelog's latest entry is not $version"

# Informational tags do not fail the check; they are printed for the reader.
if ! lintian --display-info --tag-display-limit 0 --fail-on error,warning "$deb" >"$work/lintian" 2>&1; then
    cat "$work/lintian" >&2
    fail "lintian found errors or warnings"
fi
grep -E '^[EWIPX]: ' "$work/lintian" || true
echo "package: $(basename "$deb") installs ${#programs[@]} programs that run, validates and passes lintian"
