#!/usr/bin/env python3
"""Loot, the ammunition box, the work basket and a tool in the sample town.

Writes into content/Scenes/SC_World_Map_01.json, in the object and component ids 34000-34999 (every other object of
the scene is kept as it is):
  "Loot_Table"     beside the street south-east of the spawn: a table whose SC_Loot_Creator fills its three points at
                   its first frame from its loot table (a gold nugget, a pocket watch, a letter, a box of revolver
                   cartridges); what it creates is theft when the player takes it
  "Ammo_Box"       beside the street south-west of the spawn: a box of revolver cartridges whose option (titled
                   "Take") gives the ammunition (SC_Object_Pickup.UseObject)
  "Basket_Work"    west of the spawn: a basket the man carries ("PickUp", "Drop") and wears on his back ("Equip",
                   "Take"), with a cargo of four slots
  "Sack_Work_1/2"  beside the basket: sacks carried ("PickUp", "Drop") that go into the worn basket ("ToCargo")
  "Pickaxe_Use"    east of the spawn: a pickaxe carried and swung ("Use": SC_Tool; its head's hit trigger makes the
                   impact effect)
the models content/Resources/Models/Props/Loot_*.glb, the templates content/Resources/Prefabs/Loot/*.json, and in
content/Resources/SO_Library.json the prefab_resources of the entries those templates stand for (objects 1-3, ammo
0-2). Option titles are lines of the localisation block "use". Run after gen_use.py and before
gen_traffic.py, whose checks see these colliders:
    python3 scripts/content/gen_loot.py [path/to/content]
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_world as gw  # noqa: E402
import world_block as wb  # noqa: E402
import world_models as wm  # noqa: E402
from world_block import Ids, v3  # noqa: E402

ID_FIRST, ID_LAST = 34000, 34999

TABLE_AT = (6.0, 7.5)
AMMO_BOX_AT = (-5.5, 1.5)
BASKET_AT = (-5.5, 8.0)
SACKS_AT = [(-4.6, 9.2), (-6.4, 9.2)]
PICKAXE_AT = (5.0, 1.0)

# layer of the usable detection boxes: one of the hub's usable-object layers
USABLE_LAYER = 10
# the use block's lines
LOC_USE, LOC_TAKE, LOC_PUT, LOC_DROP, LOC_PICK_UP, LOC_WEAR = 0, 4, 6, 8, 13, 16

# catalogue collections
OBJECT, AMMO, TOOLS = 1, 5, 11
# SC_Man::EnumAnim, EnumAction, EnumAnimLocal; engine::HumanBodyBones; ClassUse::ClassAction::EnumCondition
ANIM_PICKAXE, ACTION_USE_OBJECT = 17, 1
CHEST = 2
NONE, ANIMATION_START, ANIMATION_END = 0, 2, 3
# ClassCargo::EnumSize
SMALL = 0

# the loot: catalogue item, model, weight in the table
LOOT = [("Gold_Nugget", (OBJECT, 1), 1), ("Pocket_Watch", (OBJECT, 2), 1), ("Letter", (OBJECT, 3), 2),
        ("Ammo_Revolver", (AMMO, 0), 2)]
# the chance in percent of a loot point getting an object
LOOT_CHANCE = 70


# --- models ------------------------------------------------------------------------------------------------------

def models():
    out = {}

    def add(m):
        out[m.name] = m

    m = wm.Model("Loot_Table")
    m.box("Planks_Brown", (0, 0.78, 0), (1.3, 0.06, 0.8))
    for sx in (-0.58, 0.58):
        for sz in (-0.34, 0.34):
            m.box("Wood_Dark", (sx, 0.375, sz), (0.07, 0.75, 0.07))
    add(m)
    m = wm.Model("Loot_Gold_Nugget")
    m.box("Lamp", (0, 0.03, 0), (0.07, 0.06, 0.05))
    add(m)
    m = wm.Model("Loot_Pocket_Watch")
    m.cylinder("Metal", (0, 0.01, 0), 0.04, 0.02, 10)
    add(m)
    m = wm.Model("Loot_Letter")
    m.box("Paint_White", (0, 0.005, 0), (0.16, 0.01, 0.1))
    add(m)
    m = wm.Model("Loot_Ammo_Box")
    m.box("Paint_Red", (0, 0.06, 0), (0.22, 0.12, 0.14))
    m.box("Metal", (0, 0.125, 0), (0.23, 0.01, 0.15))
    add(m)
    m = wm.Model("Loot_Basket")
    m.box("Hay", (0, 0.02, 0), (0.45, 0.04, 0.35))
    for x, z, w, d in ((0, 0.165, 0.45, 0.03), (0, -0.165, 0.45, 0.03), (0.215, 0, 0.03, 0.35),
                       (-0.215, 0, 0.03, 0.35)):
        m.box("Hay", (x, 0.25, z), (w, 0.5, d))
    add(m)
    m = wm.Model("Loot_Sack")
    m.box("Hay", (0, 0.15, 0), (0.3, 0.3, 0.22))
    m.box("Wood_Dark", (0, 0.31, 0), (0.08, 0.04, 0.08))
    add(m)
    m = wm.Model("Loot_Pickaxe")
    # the handle along +z from the grip at the origin, the head across it
    m.box("Wood_Dark", (0, 0, 0.35), (0.04, 0.04, 0.8))
    m.box("Metal", (0, 0, 0.75), (0.5, 0.05, 0.05))
    add(m)
    return out


def save_models(resources, made):
    for m in made.values():
        m.save(os.path.join(resources, "Models", "Props", m.name + ".glb"), {})


def mesh(ids, m):
    return [{"type": "MeshFilter", "id": ids(), "fields": {"mesh": "Models/Props/%s#%s" % (m.name, m.name)}},
            {"type": "MeshRenderer", "id": ids(),
             "fields": {"materials": [wm.material_path(k) for k in m.keys()], "shadow_casting": True,
                        "receive_shadows": True}}]


def call(target, component, method):
    return {"target": target, "component": component, "method": method, "dynamic": True, "arguments": []}


def box(ids, center, size, trigger, component_id=None):
    return {"type": "BoxCollider", "id": component_id if component_id is not None else ids(),
            "fields": {"is_trigger": trigger, "center": v3(*center), "size": v3(*size)}}


def option(name, title, slot, handler, hide=False, steps=None):
    record = {"name": name, "hide": hide, "visual": {"title": {"block": "use", "line": title}, "button": slot},
              "Event": {"Event": [handler], "index": -1}}
    if steps:
        record["actions"] = steps
    return record


def pickup_object(ids, name, position, m, size, options, fields, kinematic=False, parent=None, rotation=0.0,
                  extra=None):
    """A pickup with its model, body, collider, usable component and a detection box on the usable layer. options:
    (name, title, handler method or (component, method), hidden, steps)."""
    root, ray, ray_box, usable, own = ids(), ids(), ids(), ids(), ids()
    handlers = []
    for slot, (option_name, title, handler, hide, steps) in enumerate(options):
        component, method = handler if isinstance(handler, tuple) else ("SC_Object_Pickup", handler)
        handlers.append(option(option_name, title, slot, call(root, component, method), hide, steps))
    use = {"options": handlers}
    if any(o[4] for o in options):
        use["action"] = ACTION_USE_OBJECT
    fields = dict(fields, name=name.replace("_Use", ""))
    record = {"id": root, "name": name, "position": v3(*position), "rotation": v3(0, rotation, 0),
              "components": mesh(ids, m) + [
                  {"type": "Rigidbody", "id": ids(), "fields": {"mass": 5, "is_kinematic": kinematic}},
                  box(ids, (0, size[1] / 2, 0), size, False),
                  {"type": "SC_Use_Object", "id": usable,
                   "fields": {"detection": {"raycast": True, "collider": ray_box}, "use": use}},
                  {"type": "SC_Object_Pickup", "id": own, "fields": fields}] + (extra or [])}
    if parent is not None:
        record["parent"] = parent
    detect = {"id": ray, "name": name + "_Ray", "parent": root, "layer": USABLE_LAYER, "position": v3(0, 0, 0),
              "components": [box(ids, (0, size[1] / 2, 0), (size[0] + 0.3, size[1] + 0.3, size[2] + 0.3), True,
                                 ray_box)]}
    return [record, detect], root, own


# --- templates of the catalogue's loot -----------------------------------------------------------------------------

def loot_template(name, item, m):
    """A loot object of the catalogue: lying still where it is created (a table, a drawer) until taken; the cartridges'
    "Take" gives their ammunition, the rest goes into the inventory ("PickUp" of an object not held in the hand)."""
    ids = Ids("gen_loot", 1, 999)
    size = {"Ammo_Revolver": (0.22, 0.13, 0.14)}.get(name, (0.16, 0.06, 0.1))
    collection, index = item
    if collection == AMMO:
        options = [("Use", LOC_TAKE, "UseObject", False, None)]
    else:
        options = [("PickUp", LOC_PICK_UP, "Use", False, None)]
    objects, root, _ = pickup_object(ids, name, (0, 0, 0), m, size, options,
                                     {"inventory_item": {"collection": collection, "index": index}, "pickup": False},
                                     kinematic=True)
    for o in objects:
        o.setdefault("parent", 0)
        o.setdefault("layer", 0)
        o.setdefault("rotation", v3(0, 0, 0))
        o["scale"] = v3(1, 1, 1)
        o["active"] = True
    return {"objects": objects}


def write_templates(resources, made):
    paths = {}
    for name, item, _ in LOOT:
        model = made["Loot_Ammo_Box" if item[0] == AMMO else "Loot_" + name]
        path = "Prefabs/Loot/" + name
        gw.write_json(os.path.join(resources, path + ".json"), loot_template(name, item, model), indent=1)
        paths[item] = path
    # the other boxes of cartridges use the same box
    for index, name in ((1, "Ammo_Rifle"), (2, "Ammo_Shotgun")):
        path = "Prefabs/Loot/" + name
        gw.write_json(os.path.join(resources, path + ".json"), loot_template(name, (AMMO, index),
                                                                             made["Loot_Ammo_Box"]), indent=1)
        paths[(AMMO, index)] = path
    return paths


def write_catalogue(resources, paths):
    path = os.path.join(resources, "SO_Library.json")
    with open(path) as f:
        library = json.load(f)
    for (collection, index), prefab in sorted(paths.items()):
        library["collections"][collection]["objects"][index]["prefab_resources"] = [{"path": prefab}]
    gw.write_json(path, library, indent=2)


# --- scene ---------------------------------------------------------------------------------------------------------

def table_objects(ids, ground, made):
    x, z = TABLE_AT
    y = round(ground.height(x, z), 3)
    root, points, creator = ids(), ids(), ids()
    objects = [{"id": root, "name": "Loot_Table", "position": v3(x, y, z), "rotation": v3(0, 90, 0),
                "components": mesh(ids, made["Loot_Table"]) + [
                    box(ids, (0, 0.4, 0), (1.3, 0.8, 0.8), False),
                    {"type": "SC_Loot_Creator", "id": creator,
                     "fields": {"loot_variation": {"probability": LOOT_CHANCE,
                                                   "loot": [{"item": {"collection": c, "index": i}, "probability": w}
                                                            for _, (c, i), w in LOOT]},
                                "loots": [{"create_on_loaded": True, "garbage": False, "points": points}]}}]},
               {"id": points, "name": "Loot_Points", "parent": root, "position": v3(0, 0.81, 0), "components": []}]
    for n, px in enumerate((-0.4, 0.0, 0.4)):
        objects.append({"id": ids(), "name": "Loot_Point_%d" % n, "parent": points, "position": v3(px, 0, 0),
                        "rotation": v3(0, 25 * n, 0), "components": []})
    return objects


def ammo_box_objects(ids, ground, made):
    x, z = AMMO_BOX_AT
    objects, _, _ = pickup_object(ids, "Ammo_Box", (x, round(ground.height(x, z), 3), z), made["Loot_Ammo_Box"],
                                  (0.22, 0.13, 0.14), [("Use", LOC_TAKE, "UseObject", False, None)],
                                  {"inventory_item": {"collection": AMMO, "index": 0}}, kinematic=True)
    return objects


def basket_objects(ids, ground, made):
    x, z = BASKET_AT
    y = round(ground.height(x, z), 3)
    cargo_points = []
    pieces = []
    objects, root, _ = pickup_object(
        ids, "Basket_Work", (x, y, z), made["Loot_Basket"], (0.45, 0.5, 0.35),
        [("PickUp", LOC_PICK_UP, "Use", False, None), ("Drop", LOC_DROP, "Use", True, None),
         ("Equip", LOC_WEAR, "Use", True, None), ("Take", LOC_TAKE, "Use", True, None)],
        {"pickup": True, "dont_drop": False, "equip_bone": CHEST, "cargo_size": SMALL})
    # while worn its options ("Take") stay in the player's equipment slot
    objects[0]["components"][4]["fields"]["use"]["use_equip"] = True
    # worn on the back, the open side up
    pivot = ids()
    pieces.append({"id": pivot, "name": "Basket_Equip_Pivot", "parent": root, "position": v3(0, -0.2, -0.32),
                   "components": []})
    for n, (px, pz) in enumerate(((-0.1, -0.07), (0.1, -0.07), (-0.1, 0.07), (0.1, 0.07))):
        point = ids()
        cargo_points.append(point)
        pieces.append({"id": point, "name": "Basket_Point_%d" % n, "parent": root,
                       "position": v3(px, 0.05 + 0.12 * (n // 2), pz), "components": []})
    objects[0]["components"][-1]["fields"]["equip_pivot"] = pivot
    objects[0]["components"].append(
        {"type": "SC_Cargo", "id": ids(),
         "fields": {"cargo": {"items": [{"obj": None} for _ in cargo_points],
                              "points": [{"transforms": cargo_points}]}}})
    return objects + pieces


def sack_objects(ids, ground, made):
    objects = []
    for n, (x, z) in enumerate(SACKS_AT):
        made_objects, _, _ = pickup_object(
            ids, "Sack_Work_%d" % (n + 1), (x, round(ground.height(x, z), 3), z), made["Loot_Sack"],
            (0.3, 0.32, 0.22),
            [("PickUp", LOC_PICK_UP, "Use", False, None), ("Drop", LOC_DROP, "Use", True, None),
             ("ToCargo", LOC_PUT, "Use", False, None)],
            {"pickup": True, "inventory_item": {"collection": OBJECT, "index": 4}, "cargo_size": SMALL,
             "load_type": 1, "load_state": 0, "cargo_target": "Basket_Work"})
        objects += made_objects
    return objects


def pickaxe_objects(ids, ground, made):
    x, z = PICKAXE_AT
    y = round(ground.height(x, z), 3)
    tool, hit_point, head, head_box, head_trigger = ids(), ids(), ids(), ids(), ids()
    swing = [{"anim": ANIM_PICKAXE, "use_condition": ANIMATION_START, "can_use_condition": NONE,
              "end_use_condition": ANIMATION_END}]
    objects, root, own = pickup_object(
        ids, "Pickaxe_Use", (x, y + 0.03, z), made["Loot_Pickaxe"], (0.5, 0.06, 0.85),
        [("PickUp", LOC_PICK_UP, "Use", False, None), ("Drop", LOC_DROP, "Use", True, None),
         ("Use", LOC_USE, ("SC_Tool", "Use"), True, swing)],
        {"pickup": True, "inventory_item": {"collection": TOOLS, "index": 0},
         "hide_buttons": [{"name": "Use", "hide": False}]},
        rotation=30.0,
        extra=[{"type": "SC_Tool", "id": tool,
                "fields": {"action": ACTION_USE_OBJECT, "animation_use": ANIM_PICKAXE, "hit_point": hit_point,
                           "collider_hit": head_box}}])
    # the collider of the model lies along the handle
    objects[0]["components"][3]["fields"]["center"] = v3(0, 0, 0.4)
    objects[1]["components"][0]["fields"]["center"] = v3(0, 0, 0.4)
    objects += [{"id": hit_point, "name": "Pickaxe_Hit_Point", "parent": root, "position": v3(0.25, 0, 0.75),
                 "components": []},
                {"id": head, "name": "Pickaxe_Head", "parent": root, "position": v3(0, 0, 0.75),
                 "components": [
                     {"type": "BoxCollider", "id": head_box, "enabled": False,
                      "fields": {"is_trigger": True, "size": v3(0.55, 0.1, 0.1)}},
                     {"type": "SC_Trigger", "id": head_trigger,
                      "fields": {"on_trigger_enter_collider_event": [call(root, "SC_Tool", "Hit")]}}]}]
    return objects


def main(argv):
    world = wb.WorldBlock(argv, "gen_loot", ID_FIRST, ID_LAST, "the loot")
    resources, ground = world.resources, world.ground
    made = models()
    save_models(resources, made)
    write_catalogue(resources, write_templates(resources, made))
    ids = Ids("gen_loot", ID_FIRST, ID_LAST)
    objects = (table_objects(ids, ground, made) + ammo_box_objects(ids, ground, made) +
               basket_objects(ids, ground, made) + sack_objects(ids, ground, made) +
               pickaxe_objects(ids, ground, made))
    world.write(objects)
    print("loot ok: %d objects" % len(objects))


if __name__ == "__main__":
    main(sys.argv[1:])
