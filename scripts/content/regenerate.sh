#!/bin/sh
# Regenerates every generated file under content/, in the order the generators depend on each other:
# the sounds and sprites, the men, the world, the player's rig and HUD, the usable objects and the loot, the traffic
# graphs, the pooled effects and grass, the weapons and explosions, the windows, the crime content, the shops and
# preview stages, the buildings with their interiors, the animals, the railway and the wagons, the world's population
# and props, the men with brains and their check scene, the input timelines of the headless checks, then the
# navigation meshes of the world and of that scene, and the loading pictures (which render the finished world).
# Deterministic but for the loading pictures, which are rendered frames (restore them with git when the world did
# not change).
#
#     scripts/content/regenerate.sh [build folder]      (default: build; the tools must be built)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}

"$build/apps/kolvane-sounds/kolvane-sounds" "$root/content/Resources/Sounds"
"$build/apps/kolvane-sprites/kolvane-sprites" "$root/content/Resources"
python3 "$here/gen_characters.py"
python3 "$here/gen_world.py"
python3 "$here/gen_player.py"
python3 "$here/gen_hud.py"
python3 "$here/gen_use.py"
python3 "$here/gen_loot.py"
python3 "$here/gen_traffic.py"
python3 "$here/gen_effects.py"
python3 "$here/gen_combat.py"
python3 "$here/gen_windows.py"
python3 "$here/gen_crime.py"
python3 "$here/gen_shop.py"
python3 "$here/gen_buildings.py"
python3 "$here/gen_animals.py"
python3 "$here/gen_vehicles.py"
python3 "$here/gen_population.py"
python3 "$here/gen_brains.py"
python3 "$here/gen_timelines.py"
"$build/apps/kolvane-navbake/kolvane-navbake" SC_World_Map_01 SC_Test_Brains
sh "$here/render_loading_pictures.sh" "$build"
