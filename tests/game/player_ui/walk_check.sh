#!/bin/sh
# Plays the walk timeline in the headless game and checks where the player's man was saved:
#     walk_check.sh KOLVANE TIMELINE FRAMES MIN_DISTANCE START_X START_Z
# Each run has a data folder of its own. New Game spawns the man in the saloon; the timeline walks him out to the
# street (about START_X, START_Z, facing north), then north and, after a quarter turn to the right, east. A run passes
# when the saved position lies at least MIN_DISTANCE units north and east of that start (x and z both grow), so a man
# left in the saloon or turned the wrong way fails. The street's population varies, so a run is played up to three
# times.
. "$(dirname "$0")/play_timeline.sh"
kolvane="$1"
timeline="$2"
frames="$3"
distance="$4"
start_x="$5"
start_z="$6"

walked() {
    saved=$(printf '%s\n' "$output" | sed -n 's/.*Game\.SaveData: save slot [0-9]*: player at (\(.*\))$/\1/p' | tail -n 1)
    if [ -z "$saved" ]; then
        echo "walk_check: the log has no saved position"
        return 1
    fi
    echo "$saved" | awk -F', *' -v d="$distance" -v x0="$start_x" -v z0="$start_z" '{
        dx = $1 - x0; dz = $3 - z0
        printf "walk_check: moved %.2f on x and %.2f on z from the start in the street\n", dx, dz
        exit (dx >= d && dz >= d) ? 0 : 1
    }' || return 1
    printf '%s\n' "$output"
}

replay walk_check "$kolvane" "$timeline" "$frames" 3 walked && exit 0
[ $? -eq 1 ] && echo "walk_check: no run of 3 walked far enough"
exit 1
