#!/bin/sh
# Plays the saloon timeline in the headless game (New Game spawns the man in the saloon, then he walks out of its
# doors and down the street) and checks where he was saved:
#     saloon_check.sh KOLVANE TIMELINE FRAMES MIN_DISTANCE
# Each run has a data folder of its own. A run passes when the man was spawned at spawn 0 and his saved position lies
# more than MIN_DISTANCE units (horizontally) from where he was spawned: the freeze behind the black screen was
# released once the saloon's interior had streamed in. Any "SC_Build: interior is not loaded: " line fails the check
# at once. The street's population varies, so a run is played up to three times.
. "$(dirname "$0")/play_timeline.sh"
kolvane="$1"
timeline="$2"
frames="$3"
distance="$4"

walked_out() {
    if printf '%s\n' "$output" | grep -q -F "SC_Build: interior is not loaded: "; then
        printf '%s\n' "$output"
        echo "saloon_check: an interior was not loaded"
        return 2
    fi
    spawned=$(printf '%s\n' "$output" | sed -n 's/.*Player\.SetPlayer: spawn 0 at (\(.*\))$/\1/p' | tail -n 1)
    saved=$(printf '%s\n' "$output" | sed -n 's/.*Game\.SaveData: save slot [0-9]*: player at (\(.*\))$/\1/p' | tail -n 1)
    if [ -z "$spawned" ] || [ -z "$saved" ]; then
        echo "saloon_check: the log has no spawn 0 or no saved position"
        return 1
    fi
    echo "$spawned, $saved" | awk -F', *' -v d="$distance" '{
        dx = $4 - $1; dz = $6 - $3
        moved = sqrt(dx * dx + dz * dz)
        printf "saloon_check: spawned at (%s, %s, %s), saved %.2f away\n", $1, $2, $3, moved
        exit (moved > d) ? 0 : 1
    }' || return 1
    printf '%s\n' "$output"
}

replay saloon_check "$kolvane" "$timeline" "$frames" 3 walked_out && exit 0
[ $? -eq 1 ] && echo "saloon_check: no run of 3 left the saloon and walked far enough"
exit 1
