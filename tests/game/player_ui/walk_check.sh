#!/bin/sh
# Plays the walk timeline in the headless game and checks where the player's man was saved:
#     walk_check.sh KOLVANE TIMELINE FRAMES MIN_DISTANCE
# Each run has a data folder of its own; a run passes when the saved position lies at least MIN_DISTANCE units from
# the spawn position on both horizontal axes (x and z). The spawn point lies anywhere in the spawn area, and from its
# edge the walk can run into a porch, so a run is played up to three times.
. "$(dirname "$0")/play_timeline.sh"
kolvane="$1"
timeline="$2"
frames="$3"
distance="$4"

walked() {
    spawned=$(printf '%s\n' "$output" | sed -n 's/.*Player\.SetPlayer: spawn [0-9]* at (\(.*\))$/\1/p' | tail -n 1)
    saved=$(printf '%s\n' "$output" | sed -n 's/.*Game\.SaveData: save slot [0-9]*: player at (\(.*\))$/\1/p' | tail -n 1)
    if [ -z "$spawned" ] || [ -z "$saved" ]; then
        echo "walk_check: the log has no spawn or no saved position"
        return 1
    fi
    echo "$spawned, $saved" | awk -F', *' -v d="$distance" '{
        dx = $4 - $1; dz = $6 - $3
        if (dx < 0) dx = -dx
        if (dz < 0) dz = -dz
        printf "walk_check: moved %.2f on x and %.2f on z\n", dx, dz
        exit (dx >= d && dz >= d) ? 0 : 1
    }'
}

n=0
while [ "$n" -lt 3 ]; do
    n=$((n + 1))
    folder=$(mktemp -d) || exit 1
    play_timeline walk_check "$kolvane" "$timeline" "$frames" "$folder/data" || { rm -rf "$folder"; exit 1; }
    rm -rf "$folder"
    if walked; then
        printf '%s\n' "$output"
        exit 0
    fi
done
echo "walk_check: no run of 3 walked far enough"
exit 1
