#!/bin/sh
# Plays the settings timeline in the headless game (New Game, the HUD's menu button, Settings, Russian in the
# language drop-down, the first tier above the lowest on the quality slider, the back button) and reads the stored
# options:
#     settings_check.sh KOLVANE TIMELINE FRAMES LANGUAGE TIER
# The run has a data folder of its own; the test passes when the options store holds the language under "language"
# and the tier under "S_Graphics".
kolvane="$1"
timeline="$2"
frames="$3"
language="$4"
tier="$5"
folder=$(mktemp -d) || exit 1
output=$("$kolvane" --headless --input "$timeline" --frames "$frames" --data "$folder/data" 2>&1)
code=$?
printf '%s\n' "$output"
if [ "$code" -ne 0 ]; then
    rm -rf "$folder"
    echo "settings_check: exit code $code"
    exit 1
fi
python3 - "$folder/data/preferences.sqlite" "$language" "$tier" <<'PY'
import sqlite3
import sys

path, language, tier = sys.argv[1], sys.argv[2], int(sys.argv[3])
values = dict((key, value) for key, _, value in sqlite3.connect(path).execute("select * from preferences"))
print("settings_check: language %r, S_Graphics %r" % (values.get("language"), values.get("S_Graphics")))
sys.exit(0 if values.get("language") == language and values.get("S_Graphics") == tier else 1)
PY
code=$?
rm -rf "$folder"
exit $code
