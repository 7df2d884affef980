#!/bin/sh
# Plays a timeline of the animals' check scene in the headless game and checks the record saved at quit:
#     animals_check.sh KOLVANE TIMELINE FRAMES pelt|hurt
# pelt: the saved inventory holds a Pelt (catalogue Object 0); hurt: the saved health is below 100. Up to three runs,
# each with a data folder of its own: the animals wander at random, and now and then the wolves keep away.
. "$(dirname "$0")/../player_ui/play_timeline.sh"
kolvane="$1"
timeline="$2"
frames="$3"
want="$4"

record_as_wanted() {
    python3 -c '
import base64, json, sqlite3, sys
path, want = sys.argv[1], sys.argv[2]
try:
    row = sqlite3.connect(path).execute("select value from preferences where key = ?", ("Save_Data_0",)).fetchone()
    record = json.loads(base64.b64decode(row[0]))["player_data"]
    items, health = record["inventory"], record["stats"]["health"]
except Exception as failure:
    print("animals_check: the saved record has no inventory and health: %s" % failure)
    sys.exit(1)
print("animals_check: health %d, inventory %s" % (health, items))
if want == "pelt":
    sys.exit(0 if {"collection": 1, "index": 0} in items else 1)
sys.exit(0 if health < 100 else 1)
' "$1/preferences.sqlite" "$want" || return 1
}

replay animals_check "$kolvane" "$timeline" "$frames" 3 record_as_wanted --scene SC_Test_Animals
