#!/bin/sh
# The inventory in the headless game: key I opens it over the HUD and its back button (top right) closes it and
# saves the player record. Plays the inventory timeline and the plain New Game timeline, each with a data folder of
# its own, and passes when the first saved the record once more than the second (opening saves nothing; the back
# button over the closed HUD would hit no back button at all):
#     inventory_check.sh KOLVANE INVENTORY_TIMELINE NEW_GAME_TIMELINE FRAMES
. "$(dirname "$0")/../play_timeline.sh"
kolvane="$1"
inventory="$2"
new_game="$3"
frames="$4"
# a run that saved nothing at all fails
count_saves() {
    counted=$(printf '%s\n' "$output" | grep -c 'Game\.SaveData: save slot')
}
saves() {
    replay inventory_check "$kolvane" "$1" "$frames" 1 count_saves >&2 || exit 1
    echo "$counted"
}
with_back=$(saves "$inventory") || exit 1
without=$(saves "$new_game") || exit 1
echo "inventory_check: $with_back saves with the inventory closed by its back button, $without without"
[ "$with_back" -eq $((without + 1)) ]
