#!/usr/bin/env bash
# Each manual page names every option its program's --help prints, and no option the program does not
# know; the simulator's page also names every scenario. Pages render without a warning.
# Arguments: the folder of the page sources, then the programs.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=SCRIPTDIR/options.sh
. "$here/options.sh"
pages=$1
shift

status=0
fail() {
    echo "manual-pages: $*" >&2
    status=1
}

# The page's text as roff would print it, near enough for finding words: no comments, plain hyphens,
# no font changes.
page_text() {
    grep -v '^\.\\"' "$1" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\&//g'
}

for program in "$@"; do
    name=$(basename "$program")
    page=$pages/$name.1.in
    [ -f "$page" ] || {
        fail "$name has no manual page"
        continue
    }
    help=$(help_text "$program")
    text=$(page_text "$page")
    missing=$(comm -23 <(long_options <<<"$help") <(long_options <<<"$text"))
    [ -z "$missing" ] || fail "$name(1) does not name ${missing//$'\n'/ }"
    # An example may start another of the programs with options of its own.
    own=$(awk -v self="$name" '!($1 ~ /^orvan-/ && $1 != self)' <<<"$text")
    unknown=$(comm -13 <(long_options <<<"$help") <(long_options <<<"$own"))
    [ -z "$unknown" ] || fail "$name(1) names options $name does not print: ${unknown//$'\n'/ }"
    # Scenario names stand in the help's own section, two spaces in.
    scenarios=$(sed -n '/^Scenarios:/,/^$/s/^  \([a-z][a-z-]*\).*/\1/p' <<<"$help")
    for scenario in $scenarios; do
        grep -qE "^\.(B|BI) $scenario(:| |$)" <<<"$text" || fail "$name(1) does not describe the scenario $scenario"
    done
    warnings=$(sed 's/@PROJECT_VERSION@/0/' "$page" |
        LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z - 2>&1 >/dev/null) || true
    [ -z "$warnings" ] || fail "$name(1) renders with warnings: $warnings"
done
[ $status -eq 0 ] && echo "manual-pages: every option and scenario of $# programs is in its page"
exit $status
