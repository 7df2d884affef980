#!/bin/sh
# Plays the crime timeline in the headless game: New Game, the walk out of the saloon to the street, the revolver drawn,
# the walk up the street to about eight units from the nearer of the two townsfolk outside the town (the other stands
# behind him), fifteen shots over a sweep of the view of a pixel a step (where the walk out leaves the man varies a
# little), then the half turn and the run back down the street, farther than the crime area's 50 units, for longer than
# level 1's close time:
#     crime_check.sh KOLVANE TIMELINE FRAMES ATTEMPTS
# Each run has a data folder of its own; a run passes when its log shows the level rising to 1 and then the
# acquittal. The shots spread at random and the townsfolk move when the firing starts, so a run can miss (about one
# in four) or hit too often (three hits make a murder and level 2): the timeline is played up to ATTEMPTS times and
# the test fails when no run shows the level 1 and then the acquittal.
. "$(dirname "$0")/play_timeline.sh"
kolvane="$1"
timeline="$2"
frames="$3"
attempts="$4"

level_then_acquittal() {
    order=$(printf '%s\n' "$output" |
        grep -E "ClassWanted\.NextLevel: player level [0-9]+$|ClassWanted\.CloseCase: player acquitted" |
        sed 's/.*NextLevel: player level \([0-9]*\)$/level\1/; s/.*CloseCase.*/acquitted/' | tr '\n' ' ')
    echo "crime_check: run $2: $order"
    [ "$order" = "level1 acquitted " ] || return 1
    printf '%s\n' "$output" | grep -E "Player\.|ClassWanted\."
    return 0
}

replay crime_check "$kolvane" "$timeline" "$frames" "$attempts" level_then_acquittal && exit 0
[ $? -eq 1 ] && echo "crime_check: no run of $attempts showed the level 1 and then the acquittal"
exit 1
