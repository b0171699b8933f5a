# shellcheck shell=bash
# Shared by the packaging checks: the options each program prints in its help.

# The long options named in a text on standard input, one a line, sorted.
long_options() {
    grep -oE -- '(^|[^A-Za-z0-9-])--[a-z][a-z0-9-]*' | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u
}

# What a program prints for --help; orvan-remote's commands each have their own help besides.
help_text() {
    local program=$1
    "$program" --help
    if [ "$(basename "$program")" = orvan-remote ]; then
        "$program" discover --help
        "$program" snapshot --help
    fi
}
