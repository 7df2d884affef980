#!/bin/sh
# Plays the brains' timeline in their check scene: the player fires at the unarmed townswoman before him, becomes
# wanted, and the sheriff beyond the wall comes around it and fights him:
#     brains_check.sh KOLVANE TIMELINE FRAMES ATTEMPTS
# Each run has a data folder of its own; a run passes when the record saved at quit holds a wanted level of 1 or
# more and a health below 100, and the log shows a path computed ("CalculateNavMeshPath"). The shots spread at
# random and can all miss her, so the timeline is played up to ATTEMPTS times; the test fails when no run passes or
# a run shows no path.
. "$(dirname "$0")/../play_timeline.sh"
kolvane="$1"
timeline="$2"
frames="$3"
attempts="$4"

wanted_and_hurt() {
    if ! printf '%s\n' "$output" | grep -q "CalculateNavMeshPath"; then
        printf '%s\n' "$output"
        echo "brains_check: run $2 computed no path"
        return 2
    fi
    python3 -c '
import base64, json, sqlite3, sys
try:
    row = sqlite3.connect(sys.argv[1]).execute("select value from preferences where key = ?", ("Save_Data_0",)).fetchone()
    stats = json.loads(base64.b64decode(row[0]))["player_data"]["stats"]
except Exception as failure:
    print("brains_check: the saved record has no stats: %s" % failure)
    sys.exit(2)
print("brains_check: run %s: wanted level %d, health %d" % (sys.argv[2], stats["wanted_level"], stats["health"]))
sys.exit(0 if stats["wanted_level"] >= 1 and stats["health"] < 100 else 1)
' "$1/preferences.sqlite" "$2"
    result=$?
    [ "$result" -eq 0 ] || return "$result"
    printf '%s\n' "$output" | grep -E "Player\.|ClassWanted\."
}

replay brains_check "$kolvane" "$timeline" "$frames" "$attempts" wanted_and_hurt --scene SC_Test_Brains --dt 0.02 &&
    exit 0
[ $? -eq 1 ] && echo "brains_check: no run of $attempts left the player wanted and hurt"
exit 1
