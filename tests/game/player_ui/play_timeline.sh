# Sourced by the checks that play an input timeline in the headless game.
#     play_timeline NAME KOLVANE TIMELINE FRAMES DATA
# plays TIMELINE for FRAMES frames with the per-user data in DATA (a folder of the caller's own, never the player's
# profile) and leaves the game's log in $output. When the game fails it prints the log and "NAME: exit code N" and
# returns 1.
play_timeline() {
    output=$("$2" --headless --input "$3" --frames "$4" --data "$5" 2>&1)
    played=$?
    if [ "$played" -ne 0 ]; then
        printf '%s\n' "$output"
        echo "$1: exit code $played"
        return 1
    fi
    return 0
}
