#!/bin/sh
# Renders the loading scene's pictures: the game, in a virtual X server, shows the world from each of the loading
# views of gen_world.py (LOADING_VIEWS), each run with a content folder and a data folder of its own; the frames are
# scaled to 960 x 540 and written to content/Resources/Sprites/Loading/Loading_NN.png. gen_world.py then lists the
# pictures in SC_Loading; run it (or this script's last step) after adding or removing views.
#
#     scripts/content/render_loading_pictures.sh [build folder]      (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
game="$build/apps/kolvane"
[ -x "$game" ] || { echo "no game at $game: build it first" >&2; exit 1; }
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is missing (scripts/deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out="$root/content/Resources/Sprites/Loading"
mkdir -p "$out"
rm -f "$out"/Loading_*.png

views=$(python3 -c "import sys; sys.path.insert(0, '$here'); import gen_world; print(len(gen_world.LOADING_VIEWS))")
i=0
while [ "$i" -lt "$views" ]; do
    content="$work/content_$i"
    mkdir -p "$content/Scenes"
    # everything but the world scene is the repository's own
    for entry in "$root"/content/*; do
        [ "$(basename "$entry")" = Scenes ] || ln -s "$entry" "$content/$(basename "$entry")"
    done
    for scene in "$root"/content/Scenes/*; do
        [ "$(basename "$scene")" = SC_World_Map_01.json ] || ln -s "$scene" "$content/Scenes/$(basename "$scene")"
    done
    python3 "$here/gen_world.py" --view "$i" "$content"
    shot="$work/view_$i.png"
    # windows of several runs take turns on one virtual X server lock (see tests/engine/render/window/run_under_xvfb.sh)
    KOLVANE_CONTENT="$content" flock "${TMPDIR:-/tmp}/kolvane-xvfb.lock" xvfb-run -a -s "-screen 0 1280x720x24" \
        "$game" --scene SC_World_Map_01 --frames 40 --screenshot "$shot" --data "$work/data_$i" >"$work/log_$i" 2>&1 ||
        { cat "$work/log_$i" >&2; exit 1; }
    name=$(printf "Loading_%02d.png" $((i + 1)))
    python3 -c "
import sys; sys.path.insert(0, '$here'); import png
w, h, c, rows = png.read_png('$shot')
ow, oh, small = png.scale_down_rgb(w, h, c, rows, 3, 4)
png.write_png_filtered('$out/$name', ow, oh, small)"
    echo "render_loading_pictures: $out/$name"
    i=$((i + 1))
done
python3 "$here/gen_world.py" --loading-scene
