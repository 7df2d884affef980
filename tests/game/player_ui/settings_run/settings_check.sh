#!/bin/sh
# Plays the settings timeline in the headless game (New Game, the HUD's menu button, Settings, Russian in the
# language drop-down, the first tier above the lowest on the quality slider, the back button) and reads the stored
# options:
#     settings_check.sh KOLVANE TIMELINE FRAMES LANGUAGE TIER
# The run has a data folder of its own; the test passes when the options store holds the language under "language"
# and the tier under "S_Graphics".
. "$(dirname "$0")/../play_timeline.sh"
kolvane="$1"
timeline="$2"
frames="$3"
language="$4"
tier="$5"

options_stored() {
    printf '%s\n' "$output"
    python3 - "$1/preferences.sqlite" "$language" "$tier" <<'PY' || return 1
import sqlite3
import sys

path, language, tier = sys.argv[1], sys.argv[2], int(sys.argv[3])
values = dict((key, value) for key, _, value in sqlite3.connect(path).execute("select * from preferences"))
print("settings_check: language %r, S_Graphics %r" % (values.get("language"), values.get("S_Graphics")))
sys.exit(0 if values.get("language") == language and values.get("S_Graphics") == tier else 1)
PY
}

replay settings_check "$kolvane" "$timeline" "$frames" 1 options_stored
