#!/bin/sh
# Plays an input timeline in the headless game and checks that the log has the given lines in that order:
#     log_lines_check.sh KOLVANE TIMELINE FRAMES LINE...
# Each run has a data folder of its own; each LINE must appear (as a whole log message) after the one before it.
# New Game spawns the man in the saloon and the timeline walks him out to the street first; where that walk leaves him
# varies a little, and so does the street's population, so a run is played up to three times and the test fails when
# no run has every line in order.
. "$(dirname "$0")/play_timeline.sh"
kolvane="$1"
timeline="$2"
frames="$3"
shift 3
attempts=3

# the LINE arguments, one a line
wanted=$(printf '%s\n' "$@")

lines_in_order() {
    rest="$output"
    [ -n "$wanted" ] || return 0
    while IFS= read -r line; do
        found=$(printf '%s\n' "$rest" | grep -n -F -x "[info] $line" | head -n 1 | cut -d: -f1)
        if [ -z "$found" ]; then
            echo "log_lines_check: no line \"$line\" where it was expected"
            return 1
        fi
        rest=$(printf '%s\n' "$rest" | tail -n +"$((found + 1))")
    done <<EOF
$wanted
EOF
    return 0
}

every_line_in_order() {
    if lines_in_order; then
        printf '%s\n' "$output"
        echo "log_lines_check: every line found in order (run $2)"
        return 0
    fi
    printf '%s\n' "$output" | grep -E "Player\.SetPlayer" | sed "s/^/log_lines_check: run $2: /"
    return 1
}

replay log_lines_check "$kolvane" "$timeline" "$frames" "$attempts" every_line_in_order && exit 0
[ $? -eq 1 ] && echo "log_lines_check: no run of $attempts had every line in order"
exit 1
