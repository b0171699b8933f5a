#!/usr/bin/env bash
# Bash completion as a person at the prompt meets it: each program completes exactly the options its
# --help prints (for orvan-remote, those of the command typed), its commands, and the values it knows.
# Arguments: the folder of the completion scripts, then the three programs (monitor, orvan-remote,
# simulator).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/options.sh
. "$here/options.sh"
completions=$1
monitor=$2
remote=$3
simulator=$4

completion_library=/usr/share/bash-completion/bash_completion
[ -f "$completion_library" ] || {
    echo "completion: $completion_library is missing (scripts/setup installs bash-completion)" >&2
    exit 1
}
set +eu # the completion library is written for interactive shells
# shellcheck disable=SC1090
. "$completion_library"
for program in "$monitor" "$remote" "$simulator"; do
    # shellcheck disable=SC1090
    . "$completions/$(basename "$program")"
done
set -eu

# The candidates bash offers for the last of the words, one a line, sorted. The words are split as bash
# splits a command line: "--mode=vo" is "--mode" "=" "vo".
offered() {
    local program=$1 line="" word previous=""
    for word in "$@"; do
        if [ -n "$line" ] && [ "$word" != "=" ] && [ "$previous" != "=" ]; then
            line+=" "
        fi
        line+=$word
        previous=$word
    done
    local registered
    registered=$(complete -p "$(basename "$program")")
    local function=${registered#*-F }
    function=${function%% *}
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    set +eu
    "$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    set -eu
    [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort -u
}

status=0
expect() {
    local what=$1 wanted=$2 got=$3
    if [ "$wanted" != "$got" ]; then
        echo "completion: $what: wanted [${wanted//$'\n'/ }], offered [${got//$'\n'/ }]" >&2
        status=1
    fi
}

# Options: exactly those the help prints.
expect "orvan-remote-monitor --" "$("$monitor" --help | long_options)" "$(offered "$monitor" --)"
expect "orvan-desk-sim --" "$("$simulator" --help | long_options)" "$(offered "$simulator" --)"
expect "orvan-remote --" "$(printf '%s\n' --help --version)" "$(offered "$remote" --)"
for command in discover snapshot; do
    expect "orvan-remote $command --" "$("$remote" "$command" --help | long_options)" \
        "$(offered "$remote" "$command" --)"
    expect "orvan-remote $command after other options" "$("$remote" "$command" --help | long_options)" \
        "$(offered "$remote" "$command" --json --mode monitor --)"
done

# Commands and values.
expect "orvan-remote <command>" "$(printf '%s\n' discover snapshot)" "$(offered "$remote" "")"
expect "orvan-remote s" snapshot "$(offered "$remote" s)"
expect "snapshot --mode" "$(printf '%s\n' monitor vovuvoz-uzezir)" "$(offered "$remote" snapshot 127.0.0.1 --mode "")"
expect "snapshot --mode=vo" vovuvoz-uzezir "$(offered "$remote" snapshot 127.0.0.1 --mode = vo)"
expect "monitor --mode" "$(printf '%s\n' monitor vovuvoz-uzezir)" "$(offered "$monitor" --connect h --mode "")"
expect "discover --seconds (a number)" "" "$(offered "$remote" discover --seconds "")"
expect "monitor --password (free text)" "" "$(offered "$monitor" --password "")"
expect "simulator --scenario" "$("$simulator" --help | sed -n '/^Scenarios:/,/^$/s/^  \([a-z][a-z-]*\).*/\1/p' | sort)" \
    "$(offered "$simulator" --scenario "")"
expect "simulator --scenario=st" "$(printf '%s\n' stall-after-frames stop-reading)" \
    "$(offered "$simulator" --scenario = st)"

# Files: --out offers pictures and folders, --log any file.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/shots"
touch "$work/desk.png" "$work/notes.txt"
cd "$work"
expect "snapshot --out" "$(printf '%s\n' desk.png shots)" "$(offered "$remote" snapshot 127.0.0.1 --out "")"
expect "snapshot --log" "$(printf '%s\n' desk.png notes.txt shots)" "$(offered "$remote" snapshot 127.0.0.1 --log "")"
expect "simulator --record n" notes.txt "$(offered "$simulator" --record n)"

[ $status -eq 0 ] && echo "completion: the three programs complete their options, commands and values"
exit $status
