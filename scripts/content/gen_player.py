#!/usr/bin/env python3
"""The player's camera rig, spawn areas and controller settings in the world scene.

Writes into content/Scenes/SC_World_Map_01.json:
  "Camera Rig"           the rig (SC_Camera with its mode table and ray layers), its pitch pivot "Camera Pivot" and
                         the main camera "Main Camera" under the pivot (Camera, AudioListener and the two pose
                         publishers SC_Camera_Main_Settings and SC_Camera_Settings, the grey screen with its
                         presets 0 death and 1 windows, and the drunk effect, both off); it replaces the scene's old
                         main camera and old rig object. Until the player's man is spawned the rig rests where
                         its camera looks level from the world's view of the town
  "Player Spawn Areas"   one SC_Spawn_Area for every SC_Spawn of the scene that has none of its own, on the ground
                         at the spawn, and each such spawn's `areas` pointing at its own area
  the Player component   the camera cycles on foot and in a vehicle, the map-icon colour and quick spawn on (until the
                         character and spawn windows come)
  "HUD"                  the touch HUD of gen_hud.py (its template's objects, built by the same code), so that
                         SC_Input wakes with the scene, before the controller starts and looks for it
  "Markers_3D"           the world's marker factory and its template table (gen_hud.py's build_markers)

Object and component ids of the rig and the areas are fixed in the block 20000-20200, those of the HUD in the block
21000-21999, so a second run changes nothing.
Run after gen_world.py (which places the scene's main camera for its loading views):
    python3 scripts/content/gen_player.py [path/to/content]
"""
import json
import math
import os
import sys

from world_block import Ids, v3

HERE = os.path.dirname(os.path.abspath(__file__))
ID_FIRST, ID_LAST = 20000, 20200
HUD_FIRST, HUD_LAST = 21000, 21999

LAYER_DEFAULT, LAYER_GROUND, LAYER_BUILDINGS = 0, 8, 14
# the ray that keeps the camera out of walls sees the ground and the buildings, never the men (layer 9)
RAYCAST_LAYERS = (1 << LAYER_DEFAULT) | (1 << LAYER_GROUND) | (1 << LAYER_BUILDINGS)

# rotate types of a mode
INPUT, INPUT_TARGET_HOR = 0, 4
# raycast types
RAY_NONE, RAY_LAYERS = 0, 1
# kinds of a mode
FREE, MAN, VEHICLE = 0, 1, 2

# the spawn area: a square on the ground around the spawn point
SPAWN_AREA_SIZE = 4.0
# the man appears a little above the ground and settles on it
SPAWN_LIFT = 0.3


def focus(offset, fov):
    return {"offset": v3(*offset), "fov": fov}


def mode(name, kind, rotate, ray, normal, zoom, rotation=(0, 0, 0)):
    return {"name": name, "type": kind, "rotate_type": rotate, "raycast": ray, "normal": normal, "zoom": zoom,
            "rotation": v3(*rotation)}


# the mode table: its indices are what the controller's cycles, the barbershop (7) and the spectator window select
MODES = [
    mode("Foot near", MAN, INPUT_TARGET_HOR, RAY_LAYERS, focus((0.45, 1.65, -2.6), 60), focus((0.55, 1.6, -1.3), 45)),
    mode("Foot far", MAN, INPUT_TARGET_HOR, RAY_LAYERS, focus((0.3, 1.9, -4.5), 60), focus((0.5, 1.7, -2.0), 45)),
    mode("Vehicle", VEHICLE, INPUT_TARGET_HOR, RAY_LAYERS, focus((0.0, 2.4, -6.0), 60), focus((0.45, 2.2, -3.0), 50)),
    mode("Vehicle far", VEHICLE, INPUT_TARGET_HOR, RAY_LAYERS, focus((0.0, 3.0, -8.5), 60),
         focus((0.45, 2.4, -4.0), 50)),
    mode("Wagon", VEHICLE, INPUT_TARGET_HOR, RAY_LAYERS, focus((0.0, 3.2, -8.0), 60), focus((0.6, 2.8, -4.5), 50)),
    mode("Wagon far", VEHICLE, INPUT_TARGET_HOR, RAY_LAYERS, focus((0.0, 4.0, -11.0), 60),
         focus((0.6, 3.0, -6.0), 50)),
    mode("Spectating", MAN, INPUT, RAY_LAYERS, focus((0.0, 1.8, -4.0), 60), focus((0.0, 1.8, -4.0), 60)),
    # the barbershop: in front of the man, looking back at his face
    mode("Barbershop", FREE, INPUT, RAY_NONE, focus((0.0, 1.62, -0.9), 35), focus((0.0, 1.62, -0.9), 35),
         rotation=(0, 180, 0)),
]
# the grey screen's presets: 0 the player's death, 1 behind the windows
GREY_PRESETS = [{"brightness": 0.85, "contrast": 1.15}, {"brightness": 0.6, "contrast": 0.9}]
FOOT_CYCLE = [0, 1]
VEHICLE_CYCLE = [2, 3]
ICON_COLOUR = {"r": 0.2, "g": 0.8, "b": 1.0, "a": 1.0}


def parents_of(objects):
    return {o["id"]: o.get("parent", 0) for o in objects}


def root_of(o, parents):
    i = o["id"]
    for _ in range(64):
        p = parents.get(i, 0)
        if p == 0:
            return i
        i = p
    return i


def world_position(o, by_id):
    # the scene's spawns sit under unrotated, unscaled groups: their positions add up
    x = y = z = 0.0
    seen = 0
    while o is not None and seen < 64:
        p = o.get("position", v3(0, 0, 0))
        x, y, z = x + p["x"], y + p["y"], z + p["z"]
        o = by_id.get(o.get("parent", 0))
        seen += 1
    return x, y, z


def world_generator():
    try:
        sys.path.insert(0, HERE)
        import gen_world  # noqa: E402  the world's own terrain heights and view of the town

        return gen_world
    except Exception:  # the scene without the world's generator
        return None


def ground_height(x, z, fallback):
    world = world_generator()
    return world.height_at(x, z) if world is not None else fallback


def rest_pose(fallback):
    """Where the rig stands before anyone is spawned: so that its camera, level, looks from the world's view of the
    town (gen_world's CAMERA); without the world's generator, at the first spawn facing north."""
    world = world_generator()
    if world is None:
        return fallback, 0.0
    eye, target = world.CAMERA
    yaw = math.degrees(math.atan2(target[0] - eye[0], target[2] - eye[2]))
    near = MODES[0]["normal"]["offset"]
    # the camera's offset from the rig, (near.x, near.y, near.z), turned by the yaw about the up axis
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    ox, oy, oz = near["x"], near["y"], near["z"]
    offset = (c * ox + s * oz, oy, -s * ox + c * oz)
    return tuple(round(eye[i] - offset[i], 4) for i in range(3)), round(yaw, 4)


def build(scene):
    objects = scene["objects"]
    parents = parents_of(objects)
    ours = set()
    for o in objects:
        if ID_FIRST <= o["id"] <= ID_LAST or HUD_FIRST <= o["id"] <= HUD_LAST:
            ours.add(root_of(o, parents))
    old_cameras = {o["id"] for o in objects if o.get("tag") == "MainCamera" and root_of(o, parents) == o["id"]}
    old_rigs = {o["id"] for o in objects if parents.get(o["id"], 0) == 0 and
                any(c.get("type") == "SC_Camera" for c in o.get("components", []))}
    dropped = ours | old_cameras | old_rigs
    kept = [o for o in objects if root_of(o, parents) not in dropped]
    by_id = {o["id"]: o for o in kept}

    ids = Ids("gen_player", ID_FIRST, ID_LAST)
    # a spawn whose areas another generator places (the jail's) keeps them
    kept_components = {c["id"] for o in kept for c in o.get("components", [])}
    spawns = [(o, c) for o in kept for c in o.get("components", []) if c.get("type") == "SC_Spawn" and
              not any(a in kept_components for a in c.get("fields", {}).get("areas", []))]
    town = world_position(spawns[0][0], by_id) if spawns else (0.0, 0.0, 0.0)
    rest, rest_yaw = rest_pose(town)

    rig_id, rig_comp = ids(), ids()
    pivot_id = ids()
    cam_id, cam_comp, listener, main_settings, settings = ids(), ids(), ids(), ids(), ids()
    grey, drunk = ids(), ids()
    near = MODES[0]["normal"]["offset"]
    rig = {"id": rig_id, "name": "Camera Rig", "position": v3(*rest), "rotation": v3(0, rest_yaw, 0),
           "components": [{"type": "SC_Camera", "id": rig_comp, "fields": {
               "raycast_layers": RAYCAST_LAYERS, "current_camera": 0, "cameras": MODES, "sensitivity": 1,
               "ray_cast_offset": 0.05, "vertical_limit_up": -60, "vertical_limit_down": 70,
               "post_process": {"black_white_effect": grey, "alcohol_effect": drunk},
               "main": cam_comp, "child": pivot_id}}]}
    pivot = {"id": pivot_id, "name": "Camera Pivot", "parent": rig_id, "position": v3(near["x"], near["y"], 0),
             "components": []}
    camera = {"id": cam_id, "name": "Main Camera", "parent": pivot_id, "tag": "MainCamera",
              "position": v3(0, 0, near["z"]), "rotation": v3(0, 0, 0),
              "components": [{"type": "Camera", "id": cam_comp,
                              "fields": {"field_of_view": 60, "near_clip_plane": 0.3, "far_clip_plane": 1500}},
                             {"type": "AudioListener", "id": listener},
                             {"type": "SC_Camera_Main_Settings", "id": main_settings},
                             {"type": "SC_Camera_Settings", "id": settings},
                             # the screen effects start switched off; the rig switches them
                             {"type": "SC_Black_White_Post_Process", "id": grey, "enabled": False,
                              "fields": {"settings": GREY_PRESETS}},
                             {"type": "SC_Alcohol_Post_Process", "id": drunk, "enabled": False}]}

    areas_root = ids()
    added = [rig, pivot, camera, {"id": areas_root, "name": "Player Spawn Areas", "components": []}]
    for spawn_object, spawn_comp in spawns:
        x, y, z = world_position(spawn_object, by_id)
        area_id, area_comp = ids(), ids()
        name = spawn_object["name"].replace("Spawn_", "Area_")
        added.append({"id": area_id, "name": name, "parent": areas_root,
                      "position": v3(x, round(ground_height(x, z, y) + SPAWN_LIFT, 3), z),
                      "components": [{"type": "SC_Spawn_Area", "id": area_comp,
                                      "fields": {"size": v3(SPAWN_AREA_SIZE, 0, SPAWN_AREA_SIZE)}}]})
        spawn_comp.setdefault("fields", {})["areas"] = [area_comp]

    for o in kept:
        for c in o.get("components", []):
            if c.get("type") == "Player":
                fields = c.setdefault("fields", {})
                # New Game goes through the character and spawn windows
                fields["quick_spawn_player"] = False
                fields["camera_settings"] = {"player": {"cameras": FOOT_CYCLE, "index": 0},
                                             "vehicle": {"cameras": VEHICLE_CYCLE, "index": 0}}
                fields["player_settings"] = {"color_icon": ICON_COLOUR}
    scene["objects"] = kept + added + hud_objects()
    return scene, len(spawns)


def hud_objects():
    sys.path.insert(0, HERE)
    import gen_hud  # noqa: E402  the HUD's own layout, the one its template has

    builder = gen_hud.Builder(HUD_FIRST)
    gen_hud.build_hud(builder)
    gen_hud.build_markers(builder)
    if builder.next - 1 > HUD_LAST:
        sys.exit("gen_player: the HUD's id block is full")
    return builder.objects


def main(argv):
    content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
    path = os.path.join(content, "Scenes", "SC_World_Map_01.json")
    with open(path) as f:
        scene = json.load(f)
    scene, spawns = build(scene)
    with open(path, "w") as f:
        json.dump(scene, f, indent=4)
        f.write("\n")
    print("player ok: the camera rig with %d modes, %d spawn areas and the HUD" % (len(MODES), spawns))


if __name__ == "__main__":
    main(sys.argv[1:])
