#!/usr/bin/env python3
"""The town's buildings with their streamed interiors, the town's spawn in the saloon and the work places.

Writes into content/Scenes/SC_World_Map_01.json (object and component ids 29000-29999):
  "Buildings"        one object per building that opens, at the building's pose: an SC_Build (its slot in the hub's
                     building slots, its work site, the interior "Prefabs/Interiors/<Name>", the world's building
                     object as the exterior hidden while the interior is shown, the sync indexes of its interior's
                     objects) with a child "Door_Trigger" on the porch whose enter event calls CreateInterior and
                     SwitchInteriorlight(true).
  the town's spawn   the registry's first spawn ("Spawn_Town", the spawn of a New Game) lies in the saloon: its
                     build_index is the saloon's slot, its area ("Area_Town", which gen_player.py makes) a small
                     square inside, in line with the swinging doors and facing them, and its vehicle points wait in
                     the street before the saloon.
  "Work_Places"      the five work sites (quarry, logging camp, loading yard, stable, trash yard), each an
                     SC_Build_Controller with its vehicle points and, where the work takes one, a tool; the quarry's
                     breakable stones (tag "Work_Resource") and the logging camp's tree of three logs (SC_Tree_Usable,
                     each log with an inactive "Cut_Point"); the scene registry's build_controllers lists the sites
                     from index 1 (the stable's building names index 4).
Writes content/Resources/Prefabs/Interiors/<Name>.json, the interiors: the building's own outside (its model and
every collider but the hull, so the outside looks and stands as before), a shell of walls with the doorway, floor
and ceiling, and the furnishing: the saloon's bar with breakable bottles, its piano, tables with food and a lamp;
drawers (SC_Furniture; a drawer's first opening may leave loot of gen_loot.py's table, SC_Loot_Creator), lanterns,
a chest and a wardrobe (SC_Inventory with SC_Inventory_Load) in the houses, the store behind the general store's
counter and the buyer in the house across the street (gen_shop.py's establishments); the root carries SC_Interior
and an SC_Object_Sync_Group of the synchronised objects. The broken bottle "Prefabs/Interiors/Bottle_Broken" and
the interior models content/Resources/Models/Interiors/*.glb (world_models.py and glb.py).

Run after gen_shop.py:
    python3 scripts/content/gen_buildings.py [path/to/content]
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_loot  # noqa: E402  the loot table of the town's loose objects
import gen_world as gw  # noqa: E402  the world's own terrain heights
import world_models as wm  # noqa: E402
from world_block import Ids, v3  # noqa: E402

ID_FIRST, ID_LAST = 29000, 29999
INTERIORS = "Prefabs/Interiors"
MODELS = "Models/Interiors"
BROKEN_BOTTLE = INTERIORS + "/Bottle_Broken"

# the use block's lines
LOC_USE, LOC_OPEN, LOC_SIT, LOC_TAKE = 0, 1, 2, 4
# the man's use animations (SC_Man::EnumAnim), the use states and the step conditions of a use option, and the
# man's use action while he sits (SC_Man::EnumAction use_object)
SIT_CHAIR_START, SIT_CHAIR_END, PLAYING_PIANO = 10, 11, 45
STATE_START, STATE_END = 0, 1
ANIMATION_START, ANIMATION_END = 2, 3
USE_OBJECT = 1
# where the player sits at the piano: on its bench, in the model's space
PIANO_SEAT = (0.0, 0.0, 0.9)
# a usable detection box's layer (one of the hub's usable-object layers)
USABLE_LAYER = 10
# sync indices of the interiors' objects, from here upward (the hub keeps 1..1499)
SYNC_FIRST = 1300
# SC_Inventory_Load::EnumType
LOAD_WARDROBE, LOAD_CHEST = 3, 4
# ClassBoost: Health, Instant
BOOST_HEALTH, BOOST_INSTANT = 0, 0
# SC_Man::EnumAnim of a pickaxe and an axe swing
ANIM_PICKAXE, ANIM_AXE = 17, 18
# the quarry's breakable stones carry this tag; the logging camp's tree is cut into logs with a "Cut_Point" each
WORK_RESOURCE_TAG = "Work_Resource"
QUARRY_STONES = [(-4.0, 6.0), (0.0, 8.0), (4.5, 6.5)]
TREE_AT = (0.0, 7.0)
TREE_LOGS = 3
LOG_LENGTH = 1.6
# the chance in percent of a drawer's loot point getting an object at the drawer's first opening
DRAWER_LOOT_CHANCE = 60

# The buildings that open: the world's object, the model, its hull's wall height, its door (x, width, height) on
# the front wall in model space, the slot, the work site, the interior's furnishing. The front wall lies at the
# hull's +z face.
BUILDINGS = [
    ("Saloon", "Saloon", 3.6, (0.0, 1.8, 2.7), 1, 0, "saloon"),
    ("Sheriff_Office", "Sheriff_Office", 4.0, (-4.5, 1.1, 2.2), 2, 0, "office"),
    ("General_Store", "General_Store", 4.4, (0.0, 1.6, 2.3), 3, 0, "store"),
    ("Barbershop", "Barbershop", 3.8, (-1.3, 1.1, 2.2), 5, 0, "barber"),
    ("Stable", "Stable", 4.8, (0.0, 4.0, 3.8), 4, 4, "stable"),
    ("House_West_1", "House_B", 3.4, (0.0, 1.0, 2.1), 6, 0, "house"),
    ("House_West_2", "House_A", 3.2, (0.0, 1.0, 2.1), 7, 0, "house"),
    ("House_East_1", "House_A", 3.2, (0.0, 1.0, 2.1), 8, 0, "house"),
    ("House_East_2", "House_B", 3.4, (0.0, 1.0, 2.1), 9, 0, "house"),
    ("House_East_3", "House_A", 3.2, (0.0, 1.0, 2.1), 10, 0, "house"),
]
SPAWN_BUILDING = "Saloon"
TOWN_SPAWN = "Spawn_Town"
# the town's spawn area in the saloon's model space: a small square on the floor in line with the swinging doors,
# four metres in, so that walking straight ahead leaves through them
SPAWN_AREA = ((0.0, 0.12, 4.0), 0.4)
# where the vehicle of a player who spawns in the saloon waits: in the street before it, heading north (world x, z)
SPAWN_VEHICLE_SMALL = (-3.2, 37.0)
SPAWN_VEHICLE_BIG = (2.0, 44.0)

# the work sites: name, world (x, z), the way their vehicle points face, the tool's model or None
WORK_PLACES = [
    ("Quarry", (60.0, -40.0), 0.0, "Pickaxe"),
    ("Logging_Camp", (-70.0, 60.0), 90.0, "Axe"),
    ("Loading_Yard", (34.0, -80.0), 180.0, None),
    ("Stable", (-22.0, -72.0), 90.0, None),
    ("Trash_Yard", (-50.0, -20.0), 0.0, None),
]
STABLE_CONTROLLER = 4
WALL = 0.15
# the top of the rooms' floor
FLOOR_TOP = 0.12
# the doorway's ramp: where it starts inside the front wall, how far it runs onto the porch, its thickness
THRESHOLD_IN, THRESHOLD_ONTO, THRESHOLD_THICKNESS = 1.0, 0.2, 0.1
# the physic materials the world's generator writes (others fall back to the default)
PHYSIC_MATERIALS = {"Wood": "PhysicMaterials/Wood", "Brick": "PhysicMaterials/Brick"}


def local(p):
    """A point of a model (glTF space) in the engine's local space of the object that shows it."""
    return (-p[0], p[1], p[2])


def call(target, component, method, dynamic=False, arguments=None):
    return {"target": target, "component": component, "method": method, "dynamic": dynamic,
            "arguments": arguments or []}


# --- models --------------------------------------------------------------------------------------------------------

def hull_of(model):
    """The model's largest collider: the solid body that the interior's walls replace."""
    return max(model.colliders, key=lambda c: c[1][0] * c[1][1] * c[1][2])


def shell(name, model, ceiling, door):
    """Walls inside the hull with the doorway, floor and ceiling, in the hull's footprint."""
    (cx, _, cz), (sx, _, sz), _ = hull_of(model)
    x0, x1, z0, z1 = cx - sx / 2 + 0.05, cx + sx / 2 - 0.05, cz - sz / 2 + 0.05, cz + sz / 2 - 0.05
    m = wm.Model(name)
    walls, floor = "Planks_Brown", "Planks_Grey"
    m.box(floor, ((x0 + x1) / 2, 0.06, (z0 + z1) / 2), (x1 - x0, 0.12, z1 - z0))
    m.box("Wood_Dark", ((x0 + x1) / 2, ceiling + 0.05, (z0 + z1) / 2), (x1 - x0, 0.1, z1 - z0))
    for x in (x0 + WALL / 2, x1 - WALL / 2):
        m.box(walls, (x, ceiling / 2, (z0 + z1) / 2), (WALL, ceiling, z1 - z0))
        m.collide((x, ceiling / 2, (z0 + z1) / 2), (WALL, ceiling, z1 - z0), "Wood")
    m.box(walls, ((x0 + x1) / 2, ceiling / 2, z0 + WALL / 2), (x1 - x0, ceiling, WALL))
    m.collide(((x0 + x1) / 2, ceiling / 2, z0 + WALL / 2), (x1 - x0, ceiling, WALL), "Wood")
    # the front wall in three pieces around the doorway
    dx, dw, dh = door
    zf = z1 - WALL / 2
    for a, b in ((x0, dx - dw / 2), (dx + dw / 2, x1)):
        m.box(walls, ((a + b) / 2, ceiling / 2, zf), (b - a, ceiling, WALL))
        m.collide(((a + b) / 2, ceiling / 2, zf), (b - a, ceiling, WALL), "Wood")
    m.box(walls, (dx, (dh + ceiling) / 2, zf), (dw, ceiling - dh, WALL))
    m.collide((dx, (dh + ceiling) / 2, zf), (dw, ceiling - dh, WALL), "Wood")
    m.collide(((x0 + x1) / 2, 0.06, (z0 + z1) / 2), (x1 - x0, 0.12, z1 - z0), "Wood")
    return m, (x0, x1, z0, z1)


def furniture_models():
    made = {}

    def add(m):
        made[m.name] = m

    m = wm.Model("Bar")
    m.box("Wood_Dark", (0, 0.55, 0), (0.7, 1.1, 7.0))
    m.box("Trim", (0, 1.12, 0), (0.9, 0.06, 7.2))
    m.collide((0, 0.55, 0), (0.7, 1.1, 7.0), "Wood")
    add(m)
    m = wm.Model("Piano")
    m.box("Wood_Dark", (0, 0.65, 0), (1.6, 1.3, 0.6))
    m.box("Paint_White", (0, 0.78, 0.36), (1.3, 0.05, 0.16))
    m.box("Wood_Dark", (0, 0.45, 0.9), (1.0, 0.45, 0.35))
    m.collide((0, 0.65, 0), (1.6, 1.3, 0.6), "Wood")
    add(m)
    m = wm.Model("Table")
    m.box("Planks_Brown", (0, 0.76, 0), (1.2, 0.06, 1.2))
    m.box("Wood_Dark", (0, 0.37, 0), (0.12, 0.74, 0.12))
    m.box("Wood_Dark", (0, 0.03, 0), (0.6, 0.06, 0.6))
    m.collide((0, 0.4, 0), (1.2, 0.8, 1.2), "Wood")
    add(m)
    m = wm.Model("Cabinet")
    m.box("Wood_Dark", (0, 0.5, 0), (1.0, 1.0, 0.5))
    m.collide((0, 0.5, 0), (1.0, 1.0, 0.5), "Wood")
    add(m)
    m = wm.Model("Drawer")
    m.box("Planks_Brown", (0, 0, 0), (0.9, 0.36, 0.06))
    m.box("Metal", (0, 0, 0.05), (0.12, 0.04, 0.04))
    add(m)
    m = wm.Model("Chest")
    m.box("Planks_Brown", (0, 0.3, 0), (1.0, 0.6, 0.6))
    m.box("Metal", (0, 0.45, 0.31), (0.14, 0.14, 0.03))
    m.collide((0, 0.3, 0), (1.0, 0.6, 0.6), "Wood")
    add(m)
    m = wm.Model("Wardrobe")
    m.box("Wood_Dark", (0, 1.0, 0), (1.2, 2.0, 0.6))
    m.box("Trim", (0, 1.0, 0.31), (0.04, 1.8, 0.02))
    m.collide((0, 1.0, 0), (1.2, 2.0, 0.6), "Wood")
    add(m)
    m = wm.Model("Bed")
    m.box("Wood_Dark", (0, 0.25, 0), (1.0, 0.5, 2.0))
    m.box("Paint_White", (0, 0.55, 0.1), (0.9, 0.12, 1.7))
    m.collide((0, 0.3, 0), (1.0, 0.6, 2.0), "Wood")
    add(m)
    m = wm.Model("Bread")
    m.box("Hay", (0, 0.05, 0), (0.25, 0.1, 0.14))
    add(m)
    m = wm.Model("Glass_Shards")
    for i, (x, z) in enumerate(((0.05, 0.02), (-0.06, 0.04), (0.02, -0.07), (-0.03, -0.02))):
        m.box("Window", (x, 0.01, z), (0.04 + 0.01 * i, 0.01, 0.03), rotation_y=30.0 * i)
    add(m)
    m = wm.Model("Chair")
    m.box("Wood_Dark", (0, 0.45, 0), (0.45, 0.06, 0.45))
    m.box("Wood_Dark", (0, 0.75, -0.2), (0.45, 0.6, 0.05))
    m.box("Wood_Dark", (0, 0.22, 0), (0.08, 0.44, 0.08))
    m.collide((0, 0.45, 0), (0.45, 0.9, 0.45), "Wood")
    add(m)
    m = wm.Model("Hay_Stall")
    m.box("Planks_Brown", (0, 0.6, 0), (0.1, 1.2, 3.0))
    m.collide((0, 0.6, 0), (0.1, 1.2, 3.0), "Wood")
    add(m)
    m = wm.Model("Log")
    m.cylinder("Bark", (0, 0, 0), 0.25, LOG_LENGTH, 10)
    add(m)
    m = wm.Model("Pickaxe")
    m.box("Wood_Dark", (0, 0.45, 0), (0.05, 0.9, 0.05))
    m.box("Metal", (0, 0.9, 0), (0.5, 0.06, 0.06))
    add(m)
    m = wm.Model("Axe")
    m.box("Wood_Dark", (0, 0.4, 0), (0.05, 0.8, 0.05))
    m.box("Metal", (0.08, 0.75, 0), (0.14, 0.16, 0.03))
    add(m)
    return made


# --- template objects ----------------------------------------------------------------------------------------------

class Template:
    """Objects of one template file: ids from 1, the first object the root."""

    def __init__(self):
        self.objects = []
        self.next = 1

    def take(self):
        value = self.next
        self.next += 1
        return value

    def obj(self, name, parent, pos=(0, 0, 0), yaw=0.0, layer=0, active=True):
        o = {"id": self.take(), "name": name}
        if parent:
            o["parent"] = parent
        if layer:
            o["layer"] = layer
        if not active:
            o["active"] = False
        o["position"] = v3(*pos)
        if yaw:
            o["rotation"] = v3(0, yaw, 0)
        o["components"] = []
        self.objects.append(o)
        return o

    def comp(self, o, kind, fields):
        cid = self.take()
        o["components"].append({"type": kind, "id": cid, "fields": fields})
        return cid


def mesh(t, o, path, model, materials=None):
    keys = model.keys()
    t.comp(o, "MeshFilter", {"mesh": "%s#%s" % (path, model.name)})
    t.comp(o, "MeshRenderer", {"materials": [wm.material_path((materials or {}).get(k, k)) for k in keys],
                               "shadow_casting": True, "receive_shadows": True})


def colliders(t, o, boxes, skip=None):
    for box in boxes:
        if box is skip:
            continue
        center, size, material = box
        t.comp(o, "BoxCollider", {"is_trigger": False, "center": v3(*local(center)), "size": v3(*size),
                                  "material": PHYSIC_MATERIALS.get(material, "")})


def cut_doorway(boxes, door, front):
    """The outside's colliders with the doorway kept clear: a box that crosses the doorway (the false front stands
    in the door's plane from the ground up) is split into the parts left, right and above it."""
    dx, dw, dh = door
    a, b = dx - dw / 2, dx + dw / 2
    kept = []
    for box in boxes:
        (cx, cy, cz), (sx, sy, sz), material = box
        x0, x1, y0, y1, z0, z1 = cx - sx / 2, cx + sx / 2, cy - sy / 2, cy + sy / 2, cz - sz / 2, cz + sz / 2
        # the doorway: its width, from above the porch's boards to the lintel, through the front wall's plane
        if not (x0 < b and x1 > a and y0 < dh and y1 > 0.3 and z0 < front + 0.35 and z1 > front - 0.05):
            kept.append(box)
            continue
        for p0, p1, q0, q1 in ((x0, a, y0, y1), (b, x1, y0, y1), (max(x0, a), min(x1, b), dh, y1)):
            if p1 - p0 > 0.01 and q1 - q0 > 0.01:
                kept.append((((p0 + p1) / 2, (q0 + q1) / 2, cz), (p1 - p0, q1 - q0, sz), material))
    return kept


def threshold(t, parent, boxes, door, front):
    """A ramp through the doorway from the room's floor onto the porch (or down to the ground before a building
    without one): a man walks up slopes but not up ledges. Its box's top face runs from the floor inside to just
    onto the porch's boards."""
    dx, dw, _ = door
    foot_z, foot_y = front - THRESHOLD_IN, FLOOR_TOP
    top_z, top_y = front + 0.3, 0.0
    for (cx, cy, cz), (sx, sy, sz), _ in boxes:
        # a porch: a low box whose near edge lies just before the front wall, across the doorway
        if sy < 0.6 and abs(cz - sz / 2 - (front + 0.3)) < 0.1 and cx - sx / 2 < dx < cx + sx / 2:
            top_z, top_y = cz - sz / 2 + THRESHOLD_ONTO, cy + sy / 2
    run, rise = top_z - foot_z, top_y - foot_y
    o = t.obj("Threshold", parent, local((dx, (foot_y + top_y) / 2, (foot_z + top_z) / 2)))
    o["rotation"] = v3(-math.degrees(math.atan2(rise, run)), 0, 0)
    t.comp(o, "BoxCollider", {"is_trigger": False, "center": v3(0, -THRESHOLD_THICKNESS / 2, 0),
                              "size": v3(dw, THRESHOLD_THICKNESS, math.hypot(run, rise)),
                              "material": PHYSIC_MATERIALS["Wood"]})
    return o


def model_object(t, name, parent, models, key, pos, yaw=0.0, solid=True):
    """A furnishing at a model-space position of the room."""
    m = models[key]
    o = t.obj(name, parent, local(pos), yaw)
    mesh(t, o, "%s/%s" % (MODELS, key), m)
    if solid:
        colliders(t, o, m.colliders)
    return o


def usable(t, o, options, box):
    """An SC_Use_Object on o with a ray detection box and the given options (name, line, handler component, method)."""
    detect = t.obj(o["name"] + "_Use_Ray", o["id"], (0, 0, 0), layer=USABLE_LAYER)
    detect_box = t.comp(detect, "BoxCollider", {"is_trigger": True, "center": v3(*box[0]), "size": v3(*box[1])})
    t.comp(o, "SC_Use_Object", {"activate": True, "detection": {"raycast": True, "collider": detect_box},
                                "use": {"options": [
                                    {"name": name, "visual": {"title": {"block": "use", "line": line}, "button": 0},
                                     "Event": {"Event": [call(o["id"], component, method, dynamic=True)],
                                               "index": index}}
                                    for name, line, component, method, index in options]}})


def sync(t, o, states):
    """An SC_Object_Sync whose state entries call (component, method) with their index."""
    return t.comp(o, "SC_Object_Sync", {"states": [
        {"index": index, "Event": [call(o["id"], component, method, dynamic=True)]}
        for index, component, method in states]})


def lantern(t, parent, models_props, pos):
    o = t.obj("Lantern", parent, local(pos))
    t.comp(o, "MeshFilter", {"mesh": "Models/Props/Lantern#Lantern"})
    t.comp(o, "MeshRenderer", {"materials": [wm.material_path(k) for k in models_props["Lantern"].keys()],
                               "shadow_casting": False, "receive_shadows": True})
    light_object = t.obj("Lantern_Light", o["id"], (0, 0.3, 0), active=False)
    light = t.comp(light_object, "Light", {"type": 2, "color": {"r": 1.0, "g": 0.78, "b": 0.45, "a": 1.0},
                                           "intensity": 0.0, "range": 7.0})
    t.comp(o, "SC_Lantern", {"intensity": 1.6, "light_object": light_object["id"], "light": light})
    usable(t, o, [("Use", LOC_USE, "SC_Lantern", "Use", -1)], ((0, 0.3, 0), (0.5, 0.7, 0.5)))


def bottle(t, parent, models_props, pos, syncs, n):
    o = t.obj("Bottle_%d" % n, parent, local(pos))
    t.comp(o, "MeshFilter", {"mesh": "Models/Props/Bottle#Bottle"})
    t.comp(o, "MeshRenderer", {"materials": [wm.material_path(k) for k in models_props["Bottle"].keys()],
                               "shadow_casting": False, "receive_shadows": True})
    t.comp(o, "BoxCollider", {"is_trigger": False, "center": v3(0, 0.18, 0), "size": v3(0.09, 0.36, 0.09)})
    t.comp(o, "SC_Object_Damageble", {"health": 10, "health_max": 10, "death_object": BROKEN_BOTTLE,
                                      "death_sounds": [{"volume": 0.6, "clip": "Sounds/fx_glass_break.wav"}]})
    syncs.append(sync(t, o, [(0, "SC_Object_Damageble", "SyncState")]))
    o["components"][-1]["fields"]["functions"] = [
        {"name": "Dam", "Event": [call(o["id"], "SC_Object_Damageble", "SyncFunction", dynamic=True)]}]


def food(t, parent, models, pos):
    o = model_object(t, "Bread", parent, models, "Bread", pos, solid=False)
    t.comp(o, "SC_Food", {})
    t.comp(o, "SC_Boosts", {"boosts": [{"type": BOOST_HEALTH, "action": BOOST_INSTANT, "amount": 15}]})
    usable(t, o, [("Use", LOC_USE, "SC_Boosts", "Use", -1)], ((0, 0.05, 0), (0.4, 0.3, 0.4)))


def drawers(t, parent, models, pos, yaw, syncs):
    """A cabinet with two drawers that slide out 0.35 along its front; the first opening of a drawer may leave loot
    in it (an SC_Loot_Creator entry per drawer, its point behind the drawer's front, moving out with it)."""
    o = model_object(t, "Cabinet", parent, models, "Cabinet", pos, yaw)
    elements = []
    loots = []
    for i, y in enumerate((0.75, 0.3)):
        d = t.obj("Drawer_%d" % i, o["id"], (0, y, 0.26))
        mesh(t, d, "%s/Drawer" % MODELS, models["Drawer"])
        points = t.obj("Loot_Points_%d" % i, d["id"], (0, -0.1, -0.15))
        t.obj("Loot_Point", points["id"], (0, 0, 0), 20.0 * i)
        loots.append({"create_on_loaded": False, "garbage": False, "points": points["id"]})
        elements.append({"name": "Drawer_%d" % i, "type": 1, "element": d["id"],
                         "loot_event": [call(o["id"], "SC_Loot_Creator", "Create", arguments=[{"int": i}])],
                         "open": {"type": 0, "close_target": 0.26, "open_target": 0.6, "speed": 1.2,
                                  "axis": v3(0, 0, 1),
                                  "sound_open": {"volume": 0.5, "clip": "Sounds/fx_drawer_open.wav"},
                                  "sound_close": {"volume": 0.5, "clip": "Sounds/fx_drawer_close.wav"}}})
    t.comp(o, "SC_Furniture", {"elements": elements})
    t.comp(o, "SC_Loot_Creator", {"loot_variation": {"probability": DRAWER_LOOT_CHANCE, "loot": [
        {"item": {"collection": c, "index": i}, "probability": w} for _, (c, i), w in gen_loot.LOOT]}, "loots": loots})
    usable(t, o, [("Open", LOC_OPEN, "SC_Furniture", "Use", -1)], ((0, 0.5, 0.4), (1.2, 1.0, 0.3)))
    syncs.append(sync(t, o, [(i, "SC_Furniture", "SyncState") for i in range(len(elements))]))


def box_inventory(t, parent, models, key, pos, yaw, kind):
    o = model_object(t, key, parent, models, key, pos, yaw)
    t.comp(o, "SC_Inventory", {"open_inventory": True, "open_player_inventory": True,
                               "inventory": {"limited": True, "lenght": 9, "header": {"block": "use", "line": 1}}})
    t.comp(o, "SC_Inventory_Load", {"type": kind})
    usable(t, o, [("Open_Inventory", LOC_OPEN, "SC_Inventory", "Use", -1)], ((0, 0.5, 0.4), (1.3, 1.0, 0.4)))


def piano(t, room, models, pos, syncs):
    """The piano and its bench: the player sits down on the bench facing the keys (the piano starts a piece when he
    is seated), plays until he uses it again, then stands up (the music stops as he rises)."""
    o = model_object(t, "Piano", room, models, "Piano", pos)
    t.comp(o, "AudioSource", {"spatial_blend": 1.0, "min_distance": 3.0, "max_distance": 40.0})
    t.comp(o, "SC_Piano", {"music_interval": 30, "musics": [
        {"volume": 0.7, "clip": "Sounds/mu_piano_%d.wav" % i} for i in range(1, 4)]})
    seat = t.obj("Piano_Seat", o["id"], local(PIANO_SEAT), 180.0)
    usable(t, o, [("Play", LOC_SIT, "SC_Piano", "Use", -1)], ((0, 0.6, 0.9), (1.6, 1.2, 0.6)))
    usable_fields = o["components"][-1]["fields"]
    usable_fields["use"].update({"action": USE_OBJECT, "attach": {"point": seat["id"], "distance": 0, "speed": 1},
                                 "EventReset": {"Event": [call(o["id"], "SC_Piano", "ResetUse", dynamic=True)],
                                                "index": -1}})
    usable_fields["use"]["options"][0]["actions"] = [
        step(SIT_CHAIR_START, STATE_START, use=ANIMATION_END),
        step(PLAYING_PIANO, STATE_START, can_use=ANIMATION_START),
        step(SIT_CHAIR_END, STATE_END, use=ANIMATION_START, end=ANIMATION_END)]
    syncs.append(sync(t, o, [(0, "SC_Piano", "SyncState")]))


def step(anim, state, use=0, can_use=0, end=0):
    """One step of a use option: the man's animation, the state its use event passes and when the step fires the
    use event, lets the next use begin and ends the use (ClassUse::ClassAction::EnumCondition)."""
    return {"anim": anim, "state": state, "use_condition": use, "can_use_condition": can_use,
            "end_use_condition": end}


def furnish(t, room, kind, bounds, models, props, syncs):
    x0, x1, z0, z1 = bounds
    if kind == "saloon":
        model_object(t, "Bar", room, models, "Bar", (x1 - 1.4, 0.12, (z0 + z1) / 2 - 1.0))
        for i in range(3):
            bottle(t, room, props, (x1 - 1.4, 1.27, z0 + 4.0 + i * 1.3), syncs, i)
        piano(t, room, models, (x0 + 1.6, 0.12, z0 + 0.6), syncs)
        for i, (x, z) in enumerate(((x0 + 2.5, z0 + 5.5), (x0 + 2.5, z0 + 9.5))):
            model_object(t, "Table_%d" % i, room, models, "Table", (x, 0.12, z))
            for c, (ox, oz, yaw) in enumerate(((0.9, 0, -90), (-0.9, 0, 90))):
                model_object(t, "Chair_%d_%d" % (i, c), room, models, "Chair", (x + ox, 0.12, z + oz), yaw)
        food(t, room, models, (x0 + 2.5, 0.92, z0 + 5.5))
        lantern(t, room, props, (0.0, 2.5, (z0 + z1) / 2))
    elif kind == "office":
        model_object(t, "Desk", room, models, "Table", ((x0 + x1) / 2, 0.12, z0 + 2.0))
        drawers(t, room, models, (x0 + 1.0, 0.12, z0 + 0.4), 0.0, syncs)
        lantern(t, room, props, ((x0 + x1) / 2, 2.8, (z0 + z1) / 2))
    elif kind == "store":
        model_object(t, "Counter", room, models, "Bar", (x0 + 1.2, 0.12, (z0 + z1) / 2 - 1.0))
        food(t, room, models, (x0 + 1.2, 1.27, (z0 + z1) / 2))
        lantern(t, room, props, ((x0 + x1) / 2, 3.2, (z0 + z1) / 2))
    elif kind == "barber":
        model_object(t, "Chair", room, models, "Chair", ((x0 + x1) / 2, 0.12, z0 + 2.0), 180.0)
        drawers(t, room, models, (x0 + 0.8, 0.12, z0 + 0.4), 0.0, syncs)
    elif kind == "stable":
        for i, x in enumerate((x0 + 3.0, x1 - 3.0)):
            model_object(t, "Stall_%d" % i, room, models, "Hay_Stall", (x, 0.12, z0 + 2.0))
        lantern(t, room, props, ((x0 + x1) / 2, 3.6, (z0 + z1) / 2))
    else:
        model_object(t, "Bed", room, models, "Bed", (x0 + 0.8, 0.12, z0 + 1.4))
        model_object(t, "Table", room, models, "Table", ((x0 + x1) / 2 + 0.8, 0.12, (z0 + z1) / 2))
        box_inventory(t, room, models, "Chest", (x1 - 0.9, 0.12, z0 + 0.5), 0.0, LOAD_CHEST)
        box_inventory(t, room, models, "Wardrobe", ((x0 + x1) / 2, 0.12, z0 + 0.4), 0.0, LOAD_WARDROBE)
        drawers(t, room, models, (x1 - 0.4, 0.12, (z0 + z1) / 2), -90.0, syncs)
        food(t, room, models, ((x0 + x1) / 2 + 0.8, 0.92, (z0 + z1) / 2))
        lantern(t, room, props, ((x0 + x1) / 2, 2.4, (z0 + z1) / 2 + 1.0))


# the buyer's house: the first across the street from the general store, on the way down from the saloon
BUYER_HOUSE = "House_East_1"


def establishments(t, room, name, bounds):
    """The town's establishments (gen_shop.py makes them) in their interiors: the store's keeper place between the
    counter and the side wall, facing the room, and the buyer's behind the house's table, facing the door."""
    import gen_shop  # noqa: E402  the establishments' own objects

    x0, x1, z0, z1 = bounds
    if name == "General_Store":
        # the counter stands at x0 + 1.2 (0.7 wide): its back 0.7 from the wall
        t.objects += gen_shop.store(t.take, room, local((x0 + 0.5, FLOOR_TOP, (z0 + z1) / 2 - 1.0)), -90.0)
    elif name == BUYER_HOUSE:
        # the house's table stands at the room's middle, 0.8 to the side
        t.objects += gen_shop.buyer(t.take, room, local(((x0 + x1) / 2 + 0.8, FLOOR_TOP, (z0 + z1) / 2 - 1.0)),
                                    0.0)


def interior_template(name, model_key, town_models, materials, ceiling, door, kind, models, props):
    outside = town_models[model_key]
    room_model, bounds = shell(name + "_Room", outside, ceiling, door)
    t = Template()
    root = t.obj(name + "_Interior", 0)
    t.comp(root, "SC_Interior", {})
    group = t.comp(root, "SC_Object_Sync_Group", {"objects": []})
    # the outside as the world shows it, standing on everything but its hull
    out = t.obj("Outside", root["id"])
    mesh(t, out, "Models/Town/%s" % model_key, outside, materials)
    hull = hull_of(outside)
    (_, _, hz), (_, _, hs), _ = hull
    colliders(t, out, cut_doorway([c for c in outside.colliders if c is not hull], door, hz + hs / 2))
    room = t.obj("Room", root["id"])
    mesh(t, room, "%s/%s" % (MODELS, room_model.name), room_model)
    colliders(t, room, room_model.colliders)
    syncs = []
    furnish(t, room["id"], kind, bounds, models, props, syncs)
    establishments(t, room["id"], name, bounds)
    threshold(t, room["id"], outside.colliders, door, hz + hs / 2)
    for c in root["components"]:
        if c["id"] == group:
            c["fields"]["objects"] = syncs
    return {"objects": t.objects}, room_model, len(syncs)


def broken_bottle_template(models):
    t = Template()
    root = t.obj("Bottle_Broken", 0)
    mesh(t, root, "%s/Glass_Shards" % MODELS, models["Glass_Shards"])
    t.comp(root, "AudioSource", {"spatial_blend": 1.0, "min_distance": 2.0, "max_distance": 30.0})
    return {"objects": t.objects}


# --- the scene -----------------------------------------------------------------------------------------------------

def world_pose(scene, name):
    by_id = {o["id"]: o for o in scene["objects"]}
    o = next((o for o in scene["objects"] if o["name"] == name and o.get("components")), None)
    if o is None:
        sys.exit("gen_buildings: the world has no building '%s' (run gen_world.py first)" % name)
    x = y = z = 0.0
    node = o
    while node is not None:
        p = node.get("position", {})
        x, y, z = x + p.get("x", 0), y + p.get("y", 0), z + p.get("z", 0)
        node = by_id.get(node.get("parent", 0))
    return o, (x, y, z), o.get("rotation", {}).get("y", 0.0)


def turned(p, yaw):
    """A point of an object's local space turned by the object's yaw (degrees) into the world's axes."""
    a = math.radians(yaw)
    return (p[0] * math.cos(a) + p[2] * math.sin(a), p[1], -p[0] * math.sin(a) + p[2] * math.cos(a))


def buildings(ids, scene, town_models, sync_counts):
    root = ids()
    objects = [{"id": root, "name": "Buildings", "position": v3(0, 0, 0), "components": []}]
    town_spawn = None
    vehicle_points = []
    next_sync = SYNC_FIRST
    for name, model_key, ceiling, door, slot, controller, kind in BUILDINGS:
        outside, (x, y, z), yaw = world_pose(scene, name)
        model = town_models[model_key]
        (_, _, cz), (_, _, sz), _ = hull_of(model)
        front = cz + sz / 2
        oid, build = ids(), ids()
        count = sync_counts[name]
        components = [{"type": "SC_Build", "id": build, "fields": {
            "index": slot, "controller": controller, "interior_reference": "%s/%s" % (INTERIORS, name),
            "exterior": outside["id"]}},
            {"type": "SC_Object_Sync_Indexes", "id": ids(),
             "fields": {"indexes": list(range(next_sync, next_sync + count))}}]
        next_sync += count
        if name == SPAWN_BUILDING:
            small, big = ids(), ids()
            for pid, name_of, (px, pz) in ((small, "Vehicle_Saloon_small", SPAWN_VEHICLE_SMALL),
                                           (big, "Vehicle_Saloon_big", SPAWN_VEHICLE_BIG)):
                vehicle_points.append({"id": pid, "name": name_of, "parent": root, "position": v3(px, y, pz),
                                       "components": []})
            at, size = SPAWN_AREA
            dx, dy, dz = turned(local(at), yaw)
            town_spawn = {"build_index": slot, "at": (x + dx, y + dy, z + dz), "yaw": yaw, "size": size,
                          "small": small, "big": big}
        objects.append({"id": oid, "name": "Build_" + name, "parent": root, "position": v3(x, y, z),
                        "rotation": v3(0, yaw, 0), "components": components})
        dx, dw, dh = door
        trigger = ids()
        objects.append({"id": trigger, "name": "Door_Trigger", "parent": oid,
                        "position": v3(*local((dx, 1.2, front + 0.9))), "components": [
                            {"type": "BoxCollider", "id": ids(),
                             "fields": {"is_trigger": True, "size": v3(dw + 0.8, 2.4, 1.4)}},
                            {"type": "SC_Trigger", "id": ids(), "fields": {"on_trigger_enter_event": [
                                call(oid, "SC_Build", "CreateInterior"),
                                call(oid, "SC_Build", "SwitchInteriorlight", arguments=[{"bool": True}])]}}]})
    return objects + vehicle_points, town_spawn


def move_town_spawn(objects, town_spawn):
    """The registry's first spawn, the town's, into the saloon: its place, building, area and vehicle points."""
    by_id = {o["id"]: o for o in objects}
    owner = {c["id"]: o for o in objects for c in o.get("components", [])}

    def parent_offset(o):
        # spawns and their areas sit under unrotated groups
        x = y = z = 0.0
        node = by_id.get(o.get("parent", 0))
        while node is not None:
            p = node.get("position", {})
            x, y, z = x + p.get("x", 0), y + p.get("y", 0), z + p.get("z", 0)
            node = by_id.get(node.get("parent", 0))
        return x, y, z

    def place(o, at):
        px, py, pz = parent_offset(o)
        o["position"] = v3(at[0] - px, at[1] - py, at[2] - pz)

    spawn = next((c for o in objects if o["name"] == TOWN_SPAWN for c in o.get("components", [])
                  if c["type"] == "SC_Spawn"), None)
    if spawn is None:
        sys.exit("gen_buildings: the world has no spawn '%s' (run gen_player.py first)" % TOWN_SPAWN)
    fields = spawn.setdefault("fields", {})
    if not fields.get("areas"):
        sys.exit("gen_buildings: the spawn '%s' has no area (run gen_player.py first)" % TOWN_SPAWN)
    place(owner[spawn["id"]], town_spawn["at"])
    fields["build_index"] = town_spawn["build_index"]
    fields["vehicle_points_small"] = [town_spawn["small"]]
    fields["vehicle_points_big"] = [town_spawn["big"]]
    size = town_spawn["size"]
    for area_id in fields["areas"]:
        area = owner[area_id]
        place(area, town_spawn["at"])
        area["rotation"] = v3(0, town_spawn["yaw"], 0)
        next(c for c in area["components"] if c["id"] == area_id)["fields"]["size"] = v3(size, 0, size)
    return spawn["id"]


def quarry_stones(ids, parent, at):
    """Breakable stones tagged for the quarry's job, on the ground around its place."""
    boulder = next(make() for make in wm.NATURE if make.__name__ == "rock_boulder")
    objects = []
    for i, (dx, dz) in enumerate(QUARRY_STONES):
        ground = gw.height_at(at[0] + dx, at[2] + dz) - at[1]
        center, size, _ = boulder.colliders[0]
        objects.append({"id": ids(), "name": "Stone_%d" % i, "tag": WORK_RESOURCE_TAG, "parent": parent,
                        "position": v3(dx, ground, dz), "components": [
                            {"type": "MeshFilter", "id": ids(),
                             "fields": {"mesh": "Models/Nature/Rock_Boulder#Rock_Boulder"}},
                            {"type": "MeshRenderer", "id": ids(),
                             "fields": {"materials": [wm.material_path(k) for k in boulder.keys()]}},
                            {"type": "BoxCollider", "id": ids(), "fields": {"is_trigger": False,
                                                                            "center": v3(*local(center)),
                                                                            "size": v3(*size)}},
                            {"type": "SC_Object_Damageble", "id": ids(), "fields": {"health": 100}}]})
    return objects


def logging_tree(ids, parent, at, models):
    """A trunk of stacked logs; log 0, the top, fells the tree; each log has an inactive "Cut_Point"."""
    dx, dz = TREE_AT
    ground = gw.height_at(at[0] + dx, at[2] + dz) - at[1]
    tree, tree_comp = ids(), ids()
    log_ids = [ids() for _ in range(TREE_LOGS)]
    objects = [{"id": tree, "name": "Work_Tree", "parent": parent, "position": v3(dx, ground, dz),
                "components": [{"type": "SC_Tree_Usable", "id": tree_comp,
                                "fields": {"logs": log_ids, "cut_points_on_start": True,
                                           "sound_failling": [{"volume": 0.7, "clip": "Sounds/fx_creak.wav"}]}}]}]
    m = models["Log"]
    for i, lid in enumerate(log_ids):
        # log 0 on top
        y = (TREE_LOGS - 1 - i) * LOG_LENGTH
        objects.append({"id": lid, "name": "Log_%d" % i, "parent": tree, "position": v3(0, y, 0), "components": [
            {"type": "MeshFilter", "id": ids(), "fields": {"mesh": "%s/Log#Log" % MODELS}},
            {"type": "MeshRenderer", "id": ids(), "fields": {"materials": [wm.material_path(k) for k in m.keys()]}},
            {"type": "BoxCollider", "id": ids(), "fields": {"is_trigger": False,
                                                            "center": v3(0, LOG_LENGTH / 2, 0),
                                                            "size": v3(0.5, LOG_LENGTH, 0.5)}}]})
        objects.append({"id": ids(), "name": "Cut_Point", "parent": lid, "active": False,
                        "position": v3(0, 0.3, 0.3), "components": []})
    return objects


def work_places(ids, models):
    root = ids()
    objects = [{"id": root, "name": "Work_Places", "position": v3(0, 0, 0), "components": []}]
    controllers = []
    for name, (x, z), yaw, tool in WORK_PLACES:
        oid, comp = ids(), ids()
        points = []
        y = gw.height_at(x, z)
        place = {"id": oid, "name": "Work_" + name, "parent": root, "position": v3(x, y, z), "components": []}
        objects.append(place)
        for i in range(2):
            pid = ids()
            points.append(pid)
            px = x + 4.0 + 5.0 * i
            objects.append({"id": pid, "name": "Vehicle_Point_%d" % i, "parent": oid,
                            "position": v3(px - x, gw.height_at(px, z) - y, 0), "rotation": v3(0, yaw, 0),
                            "components": []})
        if name == "Quarry":
            objects += quarry_stones(ids, oid, (x, y, z))
        elif name == "Logging_Camp":
            objects += logging_tree(ids, oid, (x, y, z), models)
        place["components"].append({"type": "SC_Build_Controller", "id": comp,
                                    "fields": {"vehicle_points": points}})
        controllers.append(comp)
        if tool:
            tid = ids()
            hit_point = ids()
            m = models[tool]
            objects.append({"id": tid, "name": tool, "parent": oid, "position": v3(0, 0, 2.0), "components": [
                {"type": "MeshFilter", "id": ids(), "fields": {"mesh": "%s/%s#%s" % (MODELS, tool, tool)}},
                {"type": "MeshRenderer", "id": ids(), "fields": {"materials": [wm.material_path(k)
                                                                               for k in m.keys()]}},
                {"type": "SC_Tool", "id": ids(), "fields": {
                    "animation_use": ANIM_PICKAXE if tool == "Pickaxe" else ANIM_AXE, "hit_point": hit_point}}]})
            objects.append({"id": hit_point, "name": "Hit_Point", "parent": tid, "position": v3(0, 0.85, 0),
                            "components": []})
    return objects, controllers


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(value, indent=4) + "\n"
    if not os.path.exists(path) or open(path).read() != text:
        with open(path, "w") as f:
            f.write(text)


def main(argv):
    content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
    resources = os.path.join(content, "Resources")
    scene_path = os.path.join(content, "Scenes", "SC_World_Map_01.json")
    with open(scene_path) as f:
        scene = json.load(f)

    town_models = {m.name: m for m in (make() for make in wm.TOWN)}
    props = {m.name: m for m in (make() for make in wm.PROPS)}
    props["Bottle"] = wm.Model("Bottle")
    props["Bottle"].b("Window")
    models = furniture_models()
    folder = os.path.join(resources, MODELS)
    os.makedirs(folder, exist_ok=True)

    sync_counts = {}
    for name, model_key, ceiling, door, slot, controller, kind in BUILDINGS:
        outside, _, _ = world_pose(scene, name)
        renderer = next(c for c in outside["components"] if c["type"] == "MeshRenderer")
        keys = town_models[model_key].keys()
        materials = {k: m.rsplit("/", 1)[1] for k, m in zip(keys, renderer["fields"]["materials"])}
        template, room_model, count = interior_template(name, model_key, town_models, materials, ceiling, door, kind,
                                                        models, props)
        room_model.save(os.path.join(folder, room_model.name + ".glb"), {})
        write_json(os.path.join(resources, INTERIORS, name + ".json"), template)
        sync_counts[name] = count
    for m in models.values():
        m.save(os.path.join(folder, m.name + ".glb"), {})
    write_json(os.path.join(resources, BROKEN_BOTTLE + ".json"), broken_bottle_template(models))

    kept = [o for o in scene["objects"] if not ID_FIRST <= o["id"] <= ID_LAST]
    ids = Ids("gen_buildings", ID_FIRST, ID_LAST)
    added, town_spawn = buildings(ids, scene, town_models, sync_counts)
    places, controllers = work_places(ids, models)
    added += places
    spawn = move_town_spawn(kept, town_spawn)
    for o in kept:
        for c in o.get("components", []):
            if c["type"] == "GameManager":
                fields = c.setdefault("fields", {})
                spawns = [s for s in fields.get("spawns", []) if not ID_FIRST <= s <= ID_LAST]
                if not spawns or spawns[0] != spawn:
                    sys.exit("gen_buildings: the registry's first spawn is not '%s'" % TOWN_SPAWN)
                fields["spawns"] = spawns
                fields["build_controllers"] = [0] + controllers
    scene["objects"] = kept + added
    write_json(scene_path, scene)
    print("buildings ok: %d buildings with interiors, the town's spawn in the saloon, %d work places" %
          (len(BUILDINGS), len(WORK_PLACES)))


if __name__ == "__main__":
    main(sys.argv[1:])
