#!/usr/bin/env python3
"""The men with brains of the world scene, and the brains' check scene.

Writes into content/Scenes/SC_World_Map_01.json, under the root "Brain_Men":
  "Sheriff_On_Duty"      the sheriff on the sidewalk before his office, with SC_Man_AI_Sheriff, his fists and a
                         revolver; he pursues a man of wanted level 2 or more (the levels that send pursuers), so a
                         man only witnessed (level 1) can still be acquitted by keeping away
and adds the men's layer (9) to the hub's AI view mask, which the brains' sight ray tests, and makes a man of no
relation of his own (the player's man) one who attacks bandits, so that the bandits of the population's camps
(gen_population.py), whose templates take those for enemies, shoot at a player who comes close. The townsfolk who walk the sidewalks come from the
population's man group.
Writes content/Scenes/SC_Test_Brains.json (and lists it in scenes.json): the hub, the player, the camera rig, the HUD,
the windows and the registry of the world scene, on a flat yard:
  the player's spawn     at the yard's middle, its area a point, so the player's man always stands at one place
  "Townswoman"           an unarmed citizen (SC_Man_AI_Citizen) a few metres before the spawn, facing it
  "Yard_Wall"            a tall wall across the yard, beyond which stands "Sheriff" (SC_Man_AI_Sheriff, the hub's
                         sheriff template's enemy conditions: a wanted level above 0; fists at 1, his gun from 2)
  "Walker"               an action-tree man whose Go_To_Point goal lies behind the wall
  the town circle        the world's, moved onto the yard, and the world's jail
Writes content/NavMeshes/SC_Test_Brains.bake.json (the bake settings; the chain bakes the mesh).

Object and component ids are fixed in the block 31000-31999 in both scenes (the objects copied from the world scene
into the check scene keep theirs), so a second run changes nothing. Run after gen_shop.py (the end of the chain):
    python3 scripts/content/gen_brains.py [path/to/content]
"""
import copy
import json
import os
import sys

from world_block import Ids, v3

HERE = os.path.dirname(os.path.abspath(__file__))
ID_FIRST, ID_LAST = 31000, 31999
WORLD = "SC_World_Map_01"
CHECK = "SC_Test_Brains"

# the men of the world scene copied (gen_world.py's): their looks and their bodies
TOWNSMAN_ID, TOWNSWOMAN_ID, SHERIFF_ID = 9302, 9602, 9152
# SC_Man_AI_Actions: action Go_To_Point 13
GO_TO_POINT = 13
# SC_Man_AI::EnumUnitCondition / EnumCompare
WANTED_LEVEL, GREATER = 1, 3
# social types Citizen 1, Cop 2; relation types none 0, Citizen 1, Cop 4, Bandit 5
CITIZEN, COP = 1, 2
REL_NONE, REL_CITIZEN, REL_COP, REL_BANDIT = 0, 1, 4, 5
# ClassUnitRelation::EnumAction: attack and defend
ATTACK_DEFENCE = 1
# catalogue weapons: the revolver; select the best one
REVOLVER, SELECT_BEST = 1, 2
SHERIFF_CONDITIONS = [{"condition": WANTED_LEVEL, "compare": GREATER, "value": 0}]
# the sheriff on duty in the town pursues the wanted (level 2 and above, the levels that send pursuers), not a man
# who was only witnessed: a level 1 keeps its chance of acquittal by staying away from the crimes
DUTY_CONDITIONS = [{"condition": WANTED_LEVEL, "compare": GREATER, "value": 1}]
# the world placement: the sheriff before his office (15, 30)
SHERIFF_AT, SHERIFF_FACING = (9.8, 29.0), -90.0

# the check scene: a yard of 80 by 80 with its top at 0; the wall across it at z = WALL_Z
YARD_SIZE = 80.0
WALL_Z, WALL_LENGTH, WALL_HEIGHT, WALL_THICKNESS = 10.0, 30.0, 4.0, 1.0
SPAWN_AT = (0.0, 0.0)
TOWNSWOMAN_AT = (0.8, 7.0)
SHERIFF_BEHIND = (0.0, 18.0)
WALKER_AT, WALKER_GOAL = (-6.0, 2.0), (-6.0, 16.0)
LAYER_GROUND, LAYER_BUILDINGS, LAYER_MEN = 8, 14, 9
# the roots of the world scene the check scene takes as they are (the hub, the player, the rig, the HUD, windows,
# the registry, the pools and the sound)
CHECK_KEEPS = ["Game", "Settings", "Profile", "Player", "Spawns", "GameManager", "Audio", "Camera Rig",
               "Player Spawn Areas", "HUD", "Markers_3D", "Particles", "Pool", "Windows", "Town_Area", "Jail", "Vehicle_Points"]
ROCK_MODEL, ROCK_SIZE, ROCK_HEIGHT = "Models/Nature/Lookout_Rock#Lookout_Rock", 16.0, 50.0
ROCK_MATERIAL = "Materials/Nature/Rock"
BAKE_SETTINGS = {"settings": {"agent_radius": 0.4, "agent_height": 1.8, "agent_climb": 0.45, "agent_slope": 40.0,
                              "cell_size": 0.25, "cell_height": 0.2, "tile_size": 128, "min_region_area": 8.0},
                 "layer_mask": (1 << LAYER_GROUND) | (1 << LAYER_BUILDINGS)}


def remap(value, ids_map):
    if isinstance(value, dict):
        return {k: remap(v, ids_map) for k, v in value.items()}
    if isinstance(value, list):
        return [remap(v, ids_map) for v in value]
    if isinstance(value, int) and not isinstance(value, bool) and value in ids_map:
        return ids_map[value]
    return value


def subtree(root, objects):
    children = {}
    for o in objects:
        children.setdefault(o.get("parent", 0), []).append(o)
    out = []

    def walk(o):
        out.append(o)
        for child in children.get(o["id"], []):
            walk(child)

    walk(root)
    return out


def copy_man(ids, source, objects, name, parent, position, facing, man_fields, brain):
    """A copy of the man `source` (his whole tree, ids renumbered) named `name`, with his SC_Man fields changed and
    the brain component (type, fields) added to him."""
    tree = subtree(source, objects)
    ids_map = {}
    for o in tree:
        ids_map[o["id"]] = ids()
        for c in o.get("components", []):
            ids_map[c["id"]] = ids()
    out = []
    for o in tree:
        c = copy.deepcopy(o)
        c["id"] = ids_map[o["id"]]
        c["components"] = [dict(remap(comp, ids_map), id=ids_map[comp["id"]]) for comp in o.get("components", [])]
        if o is source:
            c["name"] = name
            c["parent"] = parent
            c["position"] = v3(*position)
            c["rotation"] = v3(0.0, facing, 0.0)
            for comp in c["components"]:
                if comp["type"] == "SC_Man":
                    comp["fields"].update(man_fields)
            kind, fields = brain
            c["components"].append({"type": kind, "id": ids(), "fields": fields})
        else:
            c["parent"] = ids_map[o["parent"]]
        out.append(c)
    return out


def man_fields(social, relation, weapons):
    fields = {"social_type": social, "relation_type": relation}
    if weapons:
        fields["weapon"] = {"preload_weapons": weapons, "preload_select": SELECT_BEST, "ammo": [24, 10, 6]}
    return fields


def see_men(objects):
    """The brains' sight ray must be able to hit a man: the hub's AI view mask takes in the men's layer."""
    for o in objects:
        for c in o.get("components", []):
            if c["type"] == "Game":
                masks = c["fields"].setdefault("physics", {}).setdefault("layer_mask", {})
                masks["AI_view"] = masks.get("AI_view", 0) | (1 << LAYER_MEN)


def bandits_attack_strangers(objects):
    """A bandit takes a man of no relation of his own for his enemy. A brain's "is enemy" condition asks whether the
    other unit's kind attacks his own (the row of the other's relation, the cell of his), so the cell is the
    bandits' in the row of no relation."""
    for o in objects:
        for c in o.get("components", []):
            if c["type"] == "Game":
                cell = c["fields"]["unit"]["relations"][REL_NONE]["units"][REL_BANDIT]
                cell["action"] = ATTACK_DEFENCE
                cell["attack_defence_probability"] = 100


def world_men(scene, gp):
    objects = [o for o in scene["objects"] if not ID_FIRST <= o["id"] <= ID_LAST]
    see_men(objects)
    bandits_attack_strangers(objects)
    by_id = {o["id"]: o for o in objects}
    ids = Ids("gen_brains", ID_FIRST, ID_LAST)
    root = ids()
    added = [{"id": root, "name": "Brain_Men", "components": []}]

    def ground(x, z):
        return round(gp.ground_height(x, z, 0.0), 3)

    x, z = SHERIFF_AT
    added += copy_man(ids, by_id[SHERIFF_ID], objects, "Sheriff_On_Duty", root, (x, ground(x, z), z), SHERIFF_FACING,
                      man_fields(COP, REL_COP, [REVOLVER]),
                      ("SC_Man_AI_Sheriff", {"enemy_conditions": DUTY_CONDITIONS}))

    scene["objects"] = objects + added
    return scene


def block(ids, name, parent, centre, size, layer, shown=True):
    """A box of that size standing on centre's height: a collider and, when shown, the rock block scaled to it."""
    oid, box = ids(), ids()
    x, y, z = centre
    out = [{"id": oid, "name": name, "parent": parent, "layer": layer, "position": v3(x, y, z),
            "components": [{"type": "BoxCollider", "id": box,
                            "fields": {"is_trigger": False, "material": "PhysicMaterials/Default",
                                       "center": v3(0, size[1] / 2, 0), "size": v3(*size)}}]}]
    if shown:
        look, mesh, renderer = ids(), ids(), ids()
        out.append({"id": look, "name": name + "_Look", "parent": oid, "layer": layer, "position": v3(0, 0, 0),
                    "scale": v3(size[0] / ROCK_SIZE, size[1] / ROCK_HEIGHT, size[2] / ROCK_SIZE),
                    "components": [{"type": "MeshFilter", "id": mesh, "fields": {"mesh": ROCK_MODEL}},
                                   {"type": "MeshRenderer", "id": renderer,
                                    "fields": {"materials": [ROCK_MATERIAL], "shadow_casting": True,
                                               "receive_shadows": True}}]})
    return out


def check_scene(world, gp):
    objects = world["objects"]
    by_id = {o["id"]: o for o in objects}
    roots = {o["name"]: o for o in objects if o.get("parent", 0) == 0}
    kept = []
    for name in CHECK_KEEPS:
        if name not in roots:
            sys.exit("gen_brains: the world scene has no root %s" % name)
        kept += copy.deepcopy(subtree(roots[name], objects))
    # the sun and the sky of the world
    for name in ("Sun", "Sky"):
        source = next(o for o in objects if o["name"] == name and o.get("parent") == 1000)
        c = copy.deepcopy(source)
        c.pop("parent", None)
        kept.append(c)

    # the registry keeps only what the yard copied: spawns of buildings left in the town go, and work sites left
    # there become empty slots (their numbers stay those of the world)
    present = {o["id"] for o in kept} | {c["id"] for o in kept for c in o.get("components", [])}
    registry = next(c for o in kept for c in o.get("components", []) if c["type"] == "GameManager")["fields"]
    registry["spawns"] = [i for i in registry["spawns"] if i in present]
    if "build_controllers" in registry:
        registry["build_controllers"] = [i if i in present else 0 for i in registry["build_controllers"]]

    # the check starts in the yard: no character or spawn window
    for o in kept:
        for c in o.get("components", []):
            if c["type"] == "Player":
                c.setdefault("fields", {})["quick_spawn_player"] = True

    # the player's spawn: the town's first spawn moved to the yard, its area a point
    spawns = next(c for o in kept for c in o.get("components", []) if c["type"] == "GameManager")["fields"]["spawns"]
    first = next(o for o in kept if any(c["id"] == spawns[0] for c in o.get("components", [])))
    first["position"] = v3(SPAWN_AT[0], 0, SPAWN_AT[1])
    first["rotation"] = v3(0, 0, 0)
    first_fields = next(c for c in first["components"] if c["id"] == spawns[0])["fields"]
    # the town's spawn lies in the saloon; moved to the yard it is outdoors, and its vehicle points in the street before
    # the saloon stay behind
    first_fields["build_index"] = 0
    for key in ("vehicle_points_small", "vehicle_points_big"):
        first_fields[key] = [i for i in first_fields.get(key, []) if i in present]
    for area_id in first_fields["areas"]:
        area = next(o for o in kept if any(c["id"] == area_id for c in o.get("components", [])))
        area["position"] = v3(SPAWN_AT[0], 0.3, SPAWN_AT[1])
        area["rotation"] = v3(0, 0, 0)
        for c in area["components"]:
            if c["id"] == area_id:
                c["fields"]["size"] = v3(0.0, 0, 0.0)
    roots_kept = {o["name"]: o for o in kept if o.get("parent", 0) == 0}
    roots_kept["Town_Area"]["position"] = v3(0.0, 0, 0.0)

    ids = Ids("gen_brains", ID_FIRST, ID_LAST)
    root = ids()
    added = [{"id": root, "name": "Brain_Yard", "components": []}]
    added += block(ids, "Yard_Ground", root, (0, -1.0, 0), (YARD_SIZE, 1.0, YARD_SIZE), LAYER_GROUND)
    added += block(ids, "Yard_Wall", root, (0, 0, WALL_Z), (WALL_LENGTH, WALL_HEIGHT, WALL_THICKNESS), LAYER_BUILDINGS)
    x, z = TOWNSWOMAN_AT
    added += copy_man(ids, by_id[TOWNSWOMAN_ID], objects, "Townswoman", root, (x, 0.0, z), 180.0,
                      man_fields(CITIZEN, REL_CITIZEN, []), ("SC_Man_AI_Citizen", {}))
    x, z = SHERIFF_BEHIND
    added += copy_man(ids, by_id[SHERIFF_ID], objects, "Sheriff", root, (x, 0.0, z), 180.0,
                      man_fields(COP, REL_COP, [REVOLVER]),
                      ("SC_Man_AI_Sheriff", {"enemy_conditions": SHERIFF_CONDITIONS}))
    goal = ids()
    added.append({"id": goal, "name": "Walker_Goal", "parent": root, "position": v3(WALKER_GOAL[0], 0, WALKER_GOAL[1]),
                  "components": []})
    tree = {"actions": [{"name": "Go_Behind_The_Wall", "type": 0, "action": GO_TO_POINT, "target": 0,
                         "update_timer": 0}], "target_point": goal}
    x, z = WALKER_AT
    added += copy_man(ids, by_id[TOWNSMAN_ID], objects, "Walker", root, (x, 0.0, z), 0.0,
                      man_fields(CITIZEN, REL_CITIZEN, []), ("SC_Man_AI_Actions", tree))
    return {"objects": kept + added}


def main(argv):
    content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
    sys.path.insert(0, HERE)
    import gen_player as gp  # noqa: E402  the world's heights

    path = os.path.join(content, "Scenes", WORLD + ".json")
    with open(path) as f:
        scene = json.load(f)
    scene = world_men(scene, gp)
    with open(path, "w") as f:
        json.dump(scene, f, indent=4)
        f.write("\n")

    check = check_scene(scene, gp)
    with open(os.path.join(content, "Scenes", CHECK + ".json"), "w") as f:
        json.dump(check, f, indent=4)
        f.write("\n")
    listing_path = os.path.join(content, "Scenes", "scenes.json")
    with open(listing_path) as f:
        listing = json.load(f)
    if CHECK not in listing["scenes"]:
        listing["scenes"].append(CHECK)
        with open(listing_path, "w") as f:
            json.dump(listing, f, indent=4)
            f.write("\n")
    with open(os.path.join(content, "NavMeshes", CHECK + ".bake.json"), "w") as f:
        json.dump(BAKE_SETTINGS, f, indent=4)
        f.write("\n")
    print("brains ok: the sheriff on duty and the check scene")


if __name__ == "__main__":
    main(sys.argv[1:])
