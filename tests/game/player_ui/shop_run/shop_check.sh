#!/bin/sh
# Plays a shop timeline in the headless game and reads the saved slot: shop_buy.json (New Game, the walk out of the
# saloon to the street, onto the general store's porch by the ramp between its trough and hitching rail, in through
# its door to the counter, which opens the store's window, the first good chosen and bought, quit) or shop.json (the
# same, then the window closed, out through the door, across the street and up the porch of the house there, in
# through its door to the buyer's table, the first of the player's goods sold, quit):
#     shop_check.sh KOLVANE TIMELINE FRAMES MONEY COUNT COLLECTION INDEX TRIES
# Each run has a data folder of its own; a run passes when the saved slot holds MONEY and COUNT items, the last the
# bought one (COLLECTION, INDEX). The walk finds its way by what stops the man (the porch's edge, the trough, the
# store's front, the counter, the house's front, whose doorway he slides into) and stands at each door a while, as its
# interior streams in; the street's townsfolk can push him off his way, so a run is played up to TRIES times.
. "$(dirname "$0")/../play_timeline.sh"
kolvane="$1"
timeline="$2"
frames="$3"
money="$4"
count="$5"
collection="$6"
index="$7"
tries="$8"

slot_as_asked() {
    printf '%s\n' "$output" | grep -E "Player\.SetPlayer"
    python3 - "$1/preferences.sqlite" "$money" "$count" "$collection" "$index" <<'PY' || return 1
import base64
import json
import sqlite3
import sys

path, money, count, collection, index = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
values = dict((key, value) for key, _, value in sqlite3.connect(path).execute("select * from preferences"))
slot = values.get("Save_Data_0")
if not isinstance(slot, str):
    print("shop_check: no saved slot 0")
    sys.exit(1)
record = json.loads(base64.b64decode(slot).decode("utf-8"))["player_data"]
saved_money = int(base64.b64decode(record["money"]).decode("utf-8"))
inventory = record["inventory"]
print("shop_check: money %d, inventory %s" % (saved_money, inventory))
last = inventory[-1] if inventory else {}
sys.exit(0 if saved_money == money and len(inventory) == count and last == {"collection": collection, "index": index}
         else 1)
PY
}

replay shop_check "$kolvane" "$timeline" "$frames" "$tries" slot_as_asked && exit 0
[ $? -eq 1 ] && echo "shop_check: no run of $tries saved the slot asked for"
exit 1
