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

#     replay NAME KOLVANE TIMELINE FRAMES TRIES JUDGE [OPTIONS...]
# plays TIMELINE (as play_timeline does, OPTIONS passed on) up to TRIES times, each run with a data folder of its own,
# until a run passes. After each run it calls the caller's function JUDGE with the run's data folder (the saved
# record lies in DATA/preferences.sqlite) and the run's number, the log in $output; JUDGE prints what the run showed
# and returns 0 when the run passes, 1 to try again, anything else to stop at once. The folder is removed after the
# judgement. Returns 0 when a run passed, 1 when no run of TRIES did, 2 when the game failed or JUDGE stopped.
replay() {
    rp_name=$1 rp_game=$2 rp_timeline=$3 rp_frames=$4 rp_tries=$5 rp_judge=$6
    shift 6
    rp_run=0
    while [ "$rp_run" -lt "$rp_tries" ]; do
        rp_run=$((rp_run + 1))
        rp_folder=$(mktemp -d) || return 2
        if ! play_timeline "$rp_name" "$rp_game" "$rp_timeline" "$rp_frames" "$rp_folder/data" "$@"; then
            rm -rf "$rp_folder"
            return 2
        fi
        "$rp_judge" "$rp_folder/data" "$rp_run"
        rp_judged=$?
        rm -rf "$rp_folder"
        case "$rp_judged" in
        0) return 0 ;;
        1) ;;
        *) return 2 ;;
        esac
    done
    return 1
}
