#!/bin/sh
# Runs a command under a virtual X server (xvfb-run -a: the first free display). Exits 77, which CTest counts as
# skipped, where xvfb-run is missing or no X server can be started; otherwise exits as the command does.
# xvfb-run -a picks its display by looking for a free lock file, so two starting at once can pick the same one and
# the second fails: the runs here take turns on one lock (flock, from util-linux) for the whole of their run.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed (scripts/deps.sh installs it): skipped"
    exit 77
fi
screen="-screen 0 1920x1080x24"
turn=""
if command -v flock >/dev/null 2>&1; then
    turn="flock ${TMPDIR:-/tmp}/kolvane-xvfb.lock"
fi
if ! $turn xvfb-run -a -s "$screen" true >/dev/null 2>&1; then
    echo "no X server can be started here: skipped"
    exit 77
fi
exec $turn xvfb-run -a -s "$screen" "$@"
