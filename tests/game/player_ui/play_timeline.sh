# Sourced by the checks that play an input timeline in the headless game.
#     play_timeline NAME KOLVANE TIMELINE FRAMES DATA [OPTIONS...]
# plays TIMELINE for FRAMES frames with the per-user data in DATA (a folder of the caller's own, never the player's
# profile) and any further options of the game (a scene of its own, a frame time), and leaves the game's log in
# $output. When the game fails it prints the log and "NAME: exit code N" and returns 1.
play_timeline() {
    pt_name=$1 pt_game=$2 pt_timeline=$3 pt_frames=$4 pt_data=$5
    shift 5
    output=$("$pt_game" --headless --input "$pt_timeline" --frames "$pt_frames" --data "$pt_data" "$@" 2>&1)
    played=$?
    if [ "$played" -ne 0 ]; then
        printf '%s\n' "$output"
        echo "$pt_name: exit code $played"
        return 1
    fi
    return 0
}
