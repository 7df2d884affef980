#!/bin/sh
# Plays the crime timeline in the headless game: New Game, the revolver drawn, the walk to the two townsfolk outside
# the town (the nearer one hides the other), shots over a small sweep of the view (the man's spawn point varies by a
# few units), then the walk away, farther than the crime area's 50 units, for longer than level 1's close time:
#     crime_check.sh KOLVANE TIMELINE FRAMES
# The run has a data folder of its own; it passes when the log shows the level rising to 1 and then the acquittal.
kolvane="$1"
timeline="$2"
frames="$3"
folder=$(mktemp -d) || exit 1
output=$("$kolvane" --headless --input "$timeline" --frames "$frames" --data "$folder/data" 2>&1)
code=$?
rm -rf "$folder"
printf '%s\n' "$output" | grep -E "Player\.|ClassWanted\."
if [ "$code" -ne 0 ]; then
    echo "crime_check: exit code $code"
    exit 1
fi
order=$(printf '%s\n' "$output" | grep -E "ClassWanted\.NextLevel: player level 1$|ClassWanted\.CloseCase: player acquitted" |
    sed 's/.*NextLevel.*/level1/; s/.*CloseCase.*/acquitted/' | tr '\n' ' ')
if [ "$order" != "level1 acquitted " ]; then
    echo "crime_check: expected the level 1 and then the acquittal, got: $order"
    exit 1
fi
