#!/bin/sh
# Runs a command under a virtual X server (xvfb-run -a: the first free display). Exits 77, which CTest counts as
# skipped, where xvfb-run is missing or no X server can be started; otherwise exits as the command does.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed (scripts/deps.sh installs it): skipped"
    exit 77
fi
screen="-screen 0 1920x1080x24"
if ! xvfb-run -a -s "$screen" true >/dev/null 2>&1; then
    echo "no X server can be started here: skipped"
    exit 77
fi
exec xvfb-run -a -s "$screen" "$@"
