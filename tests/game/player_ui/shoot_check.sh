#!/bin/sh
# Plays the shooting timeline in the headless game and checks the cartridges of the record saved at quit:
#     shoot_check.sh KOLVANE TIMELINE FRAMES MAX_CARTRIDGES
# Each run has a data folder of its own; a run passes when the revolver's loaded cartridges plus the revolver reserve
# of the saved record are fewer than MAX_CARTRIDGES (the new player's 6 + 24). The timeline first walks the man out of
# the saloon, where New Game spawns him, to the street. Now and then a run fires nothing (not yet understood: where
# that walk leaves him and the townsfolk around him vary), so a run is played up to three times.
. "$(dirname "$0")/play_timeline.sh"
kolvane="$1"
timeline="$2"
frames="$3"
most="$4"

cartridge_spent() {
    printf '%s\n' "$output"
    python3 -c '
import base64, json, sqlite3, sys
path, most = sys.argv[1], int(sys.argv[2])
try:
    row = sqlite3.connect(path).execute("select value from preferences where key = ?", ("Save_Data_0",)).fetchone()
    weapon = json.loads(base64.b64decode(row[0]))["player_data"]["weapon"]
    revolver = weapon["weapon"].index(1)
    loaded, reserve = weapon["weapon_ammo"][revolver], weapon["ammo"][0]
except Exception as failure:
    print("shoot_check: the saved record has no revolver and reserve: %s" % failure)
    sys.exit(1)
print("shoot_check: %d loaded and %d in reserve" % (loaded, reserve))
sys.exit(0 if loaded + reserve < most else 1)
' "$1/preferences.sqlite" "$most" || return 1
}

replay shoot_check "$kolvane" "$timeline" "$frames" 3 cartridge_spent && exit 0
[ $? -eq 1 ] && echo "shoot_check: no run of 3 spent a cartridge"
exit 1
