#!/usr/bin/env python3
"""The town's shop and buyer, the preview stages, and the catalogue's shop keys.

Writes into content/Scenes/SC_World_Map_01.json (object and component ids 26000-26999):
  "Viewports"            the preview stages (Viewports with its stage list, stage 0 the character stage) below the
                         ground, with the inactive preview rig "Viewport Rig" and its camera drawing only layer 23
Makes the town's establishments, which gen_buildings.py places in the interiors it writes (store() and buyer()):
"Store" behind the general store's counter (SC_Shop over its own SC_Inventory: weapons, ammunition, food, medicine,
clothes and a kit) and "Buyer" behind the table of the house across the street (SC_Buyer paying half the price for
food and medicine); each has a child "Trigger" (a trigger box with SC_Trigger before it, where a customer stands)
whose enter and exit events with the crossing collider call PlayerEnter and PlayerExit, which load and unload the
establishment for the player's own man only.
Writes content/Resources/Prefabs/Viewports/Viewport_Character.json, the character stage (SC_Viewport_Character with
its camera point and its character and vehicle slots), the map icons of the town's places and of the player's own
mark (content/Resources/Sprites/Map/Map_<n>.png), and sets in content/Resources/SO_Library.json the keys this
generator owns: `buy_type` of every entry (how a purchase is delivered; None for what no shop sells) and the map
icons 17-37 (the establishments, in the order of the localisation block "establishments") and 100 (the player).

Run after gen_hud.py:
    python3 scripts/content/gen_shop.py [path/to/content]
"""
import colorsys
import json
import os
import sys

from world_block import Ids, v3

HERE = os.path.dirname(os.path.abspath(__file__))
ID_FIRST, ID_LAST = 26000, 26999

PREVIEW_LAYER = 23
STAGE_PATH = "Prefabs/Viewports/Viewport_Character"

# catalogue collections
WEAPON, OBJECT, FOOD, MAN, VEHICLE, AMMO, BODY, CLOTHES, ANIMALS, PROPS, HAIRS, TOOLS, EQUIPMENTS, MEDICINES, \
    WORLD_OBJECTS, KITS, PROJECTILE, MISSION_PROPS = range(18)
# buy types: None, into the inventory, into the owned objects
BUY_NONE, BUY_INVENTORY, BUY_DATA = -1, 0, 1
# collections a shop delivers by the entry's buy type (the others have their own rule or are never sold)
BY_BUY_TYPE = {OBJECT: BUY_INVENTORY, FOOD: BUY_INVENTORY, TOOLS: BUY_INVENTORY, EQUIPMENTS: BUY_INVENTORY,
               MEDICINES: BUY_INVENTORY}

# the store's goods: (collection, index)
STORE_GOODS = [(FOOD, 0), (FOOD, 1), (FOOD, 2), (WEAPON, 1), (WEAPON, 2), (WEAPON, 10), (AMMO, 0), (AMMO, 1),
               (AMMO, 2), (MEDICINES, 0), (MEDICINES, 1), (CLOTHES, 2), (CLOTHES, 5), (KITS, 0)]
BUYER_FACTOR = 0.5
BUYER_COLLECTION = FOOD

# the triggers before the establishments, in their own space (they face +z, their counter or table before them):
# across the counter's length, from its front face to where a customer stands; across the house's table and on to
# the doorway's side, from the table's far half to a step from the door
STORE_TRIGGER = ((0.0, 1.25, 1.9), (6.0, 2.5, 2.0))
BUYER_TRIGGER = ((0.0, 1.25, 1.7), (4.4, 2.5, 2.6))
# the preview stages stand well below the ground, where no game camera looks
VIEWPORTS_POSITION = (0.0, -300.0, 0.0)


def call(target, component, method, dynamic=False):
    return {"target": target, "component": component, "method": method, "dynamic": dynamic, "arguments": []}


def item(collection, index):
    return {"collection": collection, "index": index}


def establishment(take, parent, name, position, yaw, trigger_box, kind, fields, extra_components):
    """An establishment of an interior template: its object at `position` (the template's local space) turned by
    `yaw` and its child "Trigger"; ids from `take`."""
    root = take()
    components = extra_components(take) + [{"type": kind, "id": take(), "fields": fields}]
    trigger = take()
    center, size = trigger_box
    return [
        {"id": root, "name": name, "parent": parent, "position": v3(*position), "rotation": v3(0, yaw, 0),
         "components": components},
        {"id": trigger, "name": "Trigger", "parent": root, "position": v3(*center),
         "components": [
             {"type": "BoxCollider", "id": take(), "fields": {"is_trigger": True, "size": v3(*size)}},
             {"type": "SC_Trigger", "id": take(), "fields": {
                 "on_trigger_enter_collider_event": [call(root, kind, "PlayerEnter", dynamic=True)],
                 "on_trigger_exit_collider_event": [call(root, kind, "PlayerExit", dynamic=True)]}}]},
    ]


def store(take, parent, position, yaw):
    """The store's keeper place behind its counter, facing the customers along +z."""
    def stock(take):
        return [{"type": "SC_Inventory", "id": take(), "fields": {"inventory": {
            "show_price": True, "header": {"block": "establishments", "line": 1},
            "items": [item(c, i) for c, i in STORE_GOODS]}}}]

    return establishment(take, parent, "Store", position, yaw, STORE_TRIGGER, "SC_Shop", {}, stock)


def buyer(take, parent, position, yaw):
    """The buyer's place behind a table, facing the sellers along +z."""
    return establishment(take, parent, "Buyer", position, yaw, BUYER_TRIGGER, "SC_Buyer",
                         {"price_factor": BUYER_FACTOR, "filter": {"collection": BUYER_COLLECTION, "items": []}},
                         lambda take: [])


def viewports(ids):
    root, manager, rig, camera, cam_comp = ids(), ids(), ids(), ids(), ids()
    return [
        {"id": root, "name": "Viewports", "position": v3(*VIEWPORTS_POSITION), "components": [
            {"type": "Viewports", "id": manager, "fields": {
                "viewport_settings": {"viewports": [{"viewport_reference": STAGE_PATH}]},
                "controller": rig, "camera": cam_comp}}]},
        {"id": rig, "name": "Viewport Rig", "parent": root, "active": False, "position": v3(0, 0, 0),
         "components": []},
        {"id": camera, "name": "Preview Camera", "parent": rig, "position": v3(0, 1.2, 3.2),
         "rotation": v3(8, 180, 0), "components": [
             {"type": "Camera", "id": cam_comp, "fields": {
                 "field_of_view": 40, "near_clip_plane": 0.1, "far_clip_plane": 50, "clear_flags": 2,
                 "background_color": {"r": 0.23, "g": 0.19, "b": 0.15, "a": 1}, "culling_mask": 1 << PREVIEW_LAYER,
                 "depth": 5}}]},
    ]


def stage_template():
    """The character stage: the camera point, the man on the left, his vehicle on the right."""
    return {"objects": [
        {"id": 1, "name": "Viewport_Character", "layer": PREVIEW_LAYER, "position": v3(0, 0, 0), "components": [
            {"type": "SC_Viewport_Character", "id": 2, "fields": {
                "camera_point": 3, "objects": [{"point": 4}, {"point": 5}]}}]},
        # level with the man's chest, so that his hat stays in the picture
        {"id": 3, "name": "Camera Point", "parent": 1, "layer": PREVIEW_LAYER, "position": v3(0, 1.1, 3.6),
         "rotation": v3(2, 180, 0), "components": []},
        # the camera looks along -z, so the screen's left is +x; both models face the camera, turned a little
        # toward each other
        {"id": 4, "name": "Character Point", "parent": 1, "layer": PREVIEW_LAYER, "position": v3(0.6, 0, 0),
         "rotation": v3(0, 340, 0), "components": []},
        {"id": 5, "name": "Vehicle Point", "parent": 1, "layer": PREVIEW_LAYER, "position": v3(-1.8, 0, -1.5),
         "rotation": v3(0, 40, 0), "components": []},
        {"id": 6, "name": "Stage Light", "parent": 1, "layer": PREVIEW_LAYER, "position": v3(0, 3, 2),
         "rotation": v3(40, 200, 0), "components": [
             {"type": "Light", "id": 7, "fields": {"type": 1, "intensity": 1.1,
                                                   "culling_mask": 1 << PREVIEW_LAYER}}]},
    ]}


# map icons: the establishments 17-37 and the player's own mark 100
MAP_ICONS = list(range(17, 38)) + [100]
MAP_ICON_SIZE = 32
MAP_ICON_FOLDER = "Sprites/Map"


def map_icon_rows(number):
    """A disc with a dark rim and a light glyph; each place has its own hue and glyph, the player's mark is red."""
    sys.path.insert(0, HERE)
    import png  # noqa: E402  the generators' PNG writer

    if number == 100:
        fill = (0.85, 0.15, 0.12)
    else:
        fill = colorsys.hsv_to_rgb(((number - 17) * 0.137) % 1.0, 0.55, 0.75)
    glyph = number % 4

    def paint(dx, dy, r):
        inside = {0: abs(dx) + abs(dy) < 7,            # diamond
                  1: max(abs(dx), abs(dy)) < 5.5,       # square
                  2: r < 6.0,                           # dot
                  3: abs(dx) < 2 or abs(dy) < 2}[glyph]  # cross
        if number == 100:
            inside = r < 5.0
        return (0.96, 0.93, 0.86) if inside else fill

    return png.disc_icon_rows(MAP_ICON_SIZE, paint)


def write_map_icons(resources):
    sys.path.insert(0, HERE)
    import png  # noqa: E402  the generators' PNG writer

    folder = os.path.join(resources, MAP_ICON_FOLDER)
    os.makedirs(folder, exist_ok=True)
    for number in MAP_ICONS:
        data = png.png_bytes(MAP_ICON_SIZE, MAP_ICON_SIZE, map_icon_rows(number), channels=4)
        path = os.path.join(folder, "Map_%d.png" % number)
        if not os.path.exists(path) or open(path, "rb").read() != data:
            with open(path, "wb") as f:
                f.write(data)


def apply_catalogue(path):
    with open(path) as f:
        library = json.load(f)
    for number, collection in enumerate(library["collections"]):
        for entry in collection.get("objects", []):
            if entry is not None:
                entry["buy_type"] = BY_BUY_TYPE.get(number, BUY_NONE)
    icons = library.get("map_icons", [])
    while len(icons) <= max(MAP_ICONS):
        icons.append("")
    for number in MAP_ICONS:
        icons[number] = "%s/Map_%d.png" % (MAP_ICON_FOLDER, number)
    library["map_icons"] = icons
    return library


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(value, f, indent=4)
        f.write("\n")


def main(argv):
    content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
    scene_path = os.path.join(content, "Scenes", "SC_World_Map_01.json")
    with open(scene_path) as f:
        scene = json.load(f)
    kept = [o for o in scene["objects"] if not ID_FIRST <= o["id"] <= ID_LAST]
    ids = Ids("gen_shop", ID_FIRST, ID_LAST)
    added = viewports(ids)
    scene["objects"] = kept + added
    write_json(scene_path, scene)

    resources = os.path.join(content, "Resources")
    write_json(os.path.join(resources, STAGE_PATH + ".json"), stage_template())
    write_map_icons(resources)
    library_path = os.path.join(resources, "SO_Library.json")
    library = apply_catalogue(library_path)
    with open(library_path) as f:
        before = f.read()
    after = json.dumps(library, indent=2) + "\n"
    if after != before:
        with open(library_path, "w") as f:
            f.write(after)
    print("shop ok: the preview stages, a store with %d goods and a buyer for the interiors" % len(STORE_GOODS))


if __name__ == "__main__":
    main(sys.argv[1:])
