#!/bin/sh
# Plays the death timeline in the headless game: New Game, the walk out of the saloon to the street, a half turn, the
# run down the street, a quarter turn east, the run up the ramp of the rock south-east of the town and off its top, then
# clicks where Wasted's Respawn button is and twice where Continue is (on the character and the spawn windows that
# Respawn opens), repeated over a span of frames after the fall (a click on the world there does nothing):
#     death_check.sh KOLVANE TIMELINE FRAMES ATTEMPTS
# Each run has a data folder of its own. A run passes when its log shows, in this order, the first man, the death,
# and a second man. The fall is a ragdoll's: how hard its bones land varies from run to run, and a landing can leave
# the man alive (about half of them from the rock's 50 units), and now and then he loses his way and dies late or
# elsewhere, after the clicks; so the timeline is played up to ATTEMPTS times, and the test fails when no run shows
# the whole cycle.
. "$(dirname "$0")/play_timeline.sh"
kolvane="$1"
timeline="$2"
frames="$3"
attempts="$4"

died_and_respawned() {
    cycle=$(printf '%s\n' "$output" | grep -E "Player\.SetPlayer: spawn|Player\.DeadPlayer: the player died" |
        sed 's/.*Player\.SetPlayer.*/spawn/; s/.*Player\.DeadPlayer.*/death/' | tr '\n' ' ')
    echo "death_check: run $2: $cycle"
    case "$cycle" in
    "spawn death spawn "*)
        printf '%s\n' "$output" | grep -E "Player\.|Windows|Wasted"
        return 0
        ;;
    "spawn death"*)
        # a man who lost his way (pushed by the traffic, say) dies late or elsewhere, when the timeline's clicks on
        # Respawn are already over: another run follows; a Respawn that never works fails every run
        printf '%s\n' "$output"
        echo "death_check: the man died but Respawn brought no new man"
        return 1
        ;;
    esac
    return 1
}

replay death_check "$kolvane" "$timeline" "$frames" "$attempts" died_and_respawned && exit 0
[ $? -eq 1 ] && echo "death_check: no run of $attempts showed the first man, his death and a new man"
exit 1
