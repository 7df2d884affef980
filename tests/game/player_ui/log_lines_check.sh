#!/bin/sh
# Plays an input timeline in the headless game and checks that the log has the given lines in that order:
#     log_lines_check.sh KOLVANE TIMELINE FRAMES LINE...
# The run has a data folder of its own; each LINE must appear (as a whole log message) after the one before it.
. "$(dirname "$0")/play_timeline.sh"
kolvane="$1"
timeline="$2"
frames="$3"
shift 3
folder=$(mktemp -d) || exit 1
play_timeline log_lines_check "$kolvane" "$timeline" "$frames" "$folder/data" || { rm -rf "$folder"; exit 1; }
rm -rf "$folder"
printf '%s\n' "$output"
rest="$output"
for line in "$@"; do
    found=$(printf '%s\n' "$rest" | grep -n -F -x "[info] $line" | head -n 1 | cut -d: -f1)
    if [ -z "$found" ]; then
        echo "log_lines_check: no line \"$line\" where it was expected"
        exit 1
    fi
    rest=$(printf '%s\n' "$rest" | tail -n +"$((found + 1))")
done
echo "log_lines_check: every line found in order"
