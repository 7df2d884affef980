#!/usr/bin/env python3
"""The world's population: its settings, its points, its templates and the town's dressed props.

Writes into content/Scenes/SC_World_Map_01.json, in the object and component ids 30000-30999 (every other object of
the scene is kept as it is), and fills the fields of the population manager (`World` on "Population", which
gen_traffic.py places):
  World settings       traffic kinds (wagons and riders on the roads, townsfolk on the sidewalks), the man group the
                       traffic draws from, one pursuer list per entry of the longest wanted level's list, the animal
                       kinds (meadow, woods, plain, river), the bird kinds, the world-object kinds (street furniture,
                       bandit camps, far windmills) and the layer masks
  "World_Population"   the animal points of the four kinds (deer east of the town, wolves north-east of it) and the
                       object points of the three (a bandit camp west of the town), on the ground
  "Population_Props"   a yard east of the town: knocking barrels, a creaking sign on a hinge, barrels in random
                       variants (chosen by a start event), a combined fence and hay bales made near the camera

Writes the templates under content/Resources/Prefabs/Population/ (traffic horses and wagons, the animals and birds,
the world objects), their models under content/Resources/Models/Population/, the catalogue's templates of its
wagon entries (those without one; the horses are the player's own kinds and come with the horses' content) and of
the animal and world-object collections, and the surface-hit table of
content/Resources/SO_Sounds.json: a row per physic material, a cell per material met (10 by 10).

Run late in the chain, after gen_traffic.py, gen_use.py and gen_crime.py (it reads the ground, the pursuer lists and
the men's templates from the scene):  python3 scripts/content/gen_population.py [path/to/content]
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_world as gw  # noqa: E402
import gen_traffic as gt  # noqa: E402
import gen_use as gu  # noqa: E402
import world_models as wm  # noqa: E402
from world_block import Ids, v3  # noqa: E402

ID_FIRST, ID_LAST = 30000, 30999

# physics layers: props and nature 0, the terrain 8, men 9, traffic vehicles and animals 11, buildings 14
LAYER_DEFAULT, LAYER_GROUND, LAYER_MEN, LAYER_UNITS, LAYER_BUILDINGS = 0, 8, 9, 11, 14
OVERLAP_MASK = (1 << LAYER_DEFAULT) | (1 << LAYER_MEN) | (1 << LAYER_UNITS) | (1 << LAYER_BUILDINGS)
GROUND_MASK = (1 << LAYER_DEFAULT) | (1 << LAYER_GROUND) | (1 << LAYER_BUILDINGS)

# catalogue collections and entries
VEHICLE, ANIMALS, WORLD_OBJECTS = 4, 8, 14
HORSES = (0, 1, 2)  # Mustang, Appaloosa, Thoroughbred
WAGONS = (3, 4, 5, 6)  # Buckboard, covered wagon, stagecoach, freight wagon
ANIMAL_NAMES = ["Horse", "Deer", "Bird", "Crocodile", "Boar", "Bear", "Buffalo", "Wolf"]
HORSE, DEER, BIRD, CROCODILE, BOAR, BEAR, BUFFALO, WOLF = range(8)
# the world objects: the catalogue's five entries, then the camp and the far windmill with its detailed form
OBJECT_NAMES = ["Mailbox", "Wanted_Poster", "Water_Pump", "Bench", "Street_Lamp", "Bandit_Camp", "Windmill_Far",
                "Windmill"]
STREET_FURNITURE = [0, 1, 2, 3, 4]
CAMP, WINDMILL_FAR, WINDMILL = 5, 6, 7

# the hub's character templates by name
TOWNSFOLK = [("Townsman", 3), ("Townswoman", 3), ("Rancher", 2), ("Citizen", 1)]
BANDITS = ["Bandit", "Gunslinger"]

PHYSIC_MATERIALS = ["Default", "Concrete", "Brick", "Metall", "Wood", "Glass", "Grass", "Flesh", "Ground", "Water"]
# the clip of a knock by the surface met, and how loud a set of that surface is
HIT_CLIPS = ["hit_ground", "hit_concrete", "hit_brick", "hit_metal", "hit_wood", "hit_glass", "hit_grass",
             "hit_flesh", "hit_ground", "hit_water"]

# the dressed yard east of the town, clear of the town's rectangle and the roads
YARD = (74.0, 18.0)


def in_block(i):
    return ID_FIRST <= i <= ID_LAST


class Flat:
    """The ground of a template: its origin."""

    def height(self, x, z):
        return 0.0


# --- models ------------------------------------------------------------------------------------------------------





def object_models():
    mailbox = wm.Model("Mailbox")
    mailbox.box("Wood_Dark", (0, 0.5, 0), (0.1, 1.0, 0.1))
    mailbox.box("Metal", (0, 1.1, 0), (0.3, 0.25, 0.45))
    poster = wm.Model("Wanted_Poster")
    for sx in (-0.5, 0.5):
        poster.box("Wood_Dark", (sx, 0.9, 0), (0.1, 1.8, 0.1))
    poster.box("Planks_Grey", (0, 1.4, 0), (1.2, 0.7, 0.05))
    poster.box("Paint_White", (0, 1.4, 0.03), (0.5, 0.55, 0.01))
    pump = wm.Model("Water_Pump")
    pump.box("Stone", (0, 0.15, 0), (0.8, 0.3, 0.8))
    pump.cylinder("Metal", (0, 0.75, 0), 0.08, 0.9, 8)
    pump.box("Metal", (0.2, 1.15, 0), (0.45, 0.05, 0.05))
    bench = wm.Model("Bench")
    bench.box("Planks_Brown", (0, 0.45, 0), (1.6, 0.06, 0.45))
    bench.box("Planks_Brown", (0, 0.75, -0.2), (1.6, 0.35, 0.05))
    for sx in (-0.7, 0.7):
        bench.box("Wood_Dark", (sx, 0.22, 0), (0.08, 0.45, 0.4))
    lamp = wm.Model("Street_Lamp")
    lamp.box("Wood_Dark", (0, 1.5, 0), (0.12, 3.0, 0.12))
    lamp.box("Lamp", (0, 3.1, 0), (0.3, 0.35, 0.3))
    camp = wm.Model("Bandit_Camp")
    camp.box("Rock", (0, 0.1, 0), (1.2, 0.2, 1.2))
    camp.box("Dead_Wood", (0, 0.3, 0), (0.8, 0.15, 0.15), 45.0)
    camp.box("Lamp", (0, 0.35, 0), (0.3, 0.3, 0.3))
    camp.poly("Planks_Grey", [(-1.5, 0, -4), (1.5, 0, -4), (0, 2.2, -4)], (0, 0, 1))
    camp.box("Planks_Grey", (-0.8, 1.1, -5.0), (1.7, 0.05, 2.0), 0.0)
    camp.box("Planks_Grey", (0.8, 1.1, -5.0), (1.7, 0.05, 2.0), 0.0)
    far = wm.Model("Windmill_Far")
    far.box("Planks_Grey", (0, 4.0, 0), (1.2, 8.0, 1.2))
    far.box("Planks_Grey", (0, 8.2, 0.7), (5.0, 0.4, 0.1))
    mill = wm.Model("Windmill")
    for sx in (-0.9, 0.9):
        for sz in (-0.9, 0.9):
            mill.beam("Wood_Dark", (sx, 0, sz), (sx * 0.3, 8.0, sz * 0.3), 0.15)
    mill.box("Planks_Grey", (0, 8.2, 0), (1.0, 0.8, 1.4))
    for angle in (0, 45, 90, 135):
        a = math.radians(angle)
        mill.beam("Planks_Grey", (-2.6 * math.cos(a), 8.4 - 2.6 * math.sin(a), 0.8),
                  (2.6 * math.cos(a), 8.4 + 2.6 * math.sin(a), 0.8), 0.18)
    mill.box("Tin", (0, 8.3, -1.2), (0.1, 0.8, 1.6))
    sign = wm.Model("Sign_Board")
    sign.box("Planks_Brown", (0, -0.35, 0), (1.1, 0.5, 0.05))
    sign.box("Metal", (0, 0, 0), (1.0, 0.04, 0.04))
    post = wm.Model("Sign_Post")
    post.box("Wood_Dark", (0, 1.3, 0), (0.15, 2.6, 0.15))
    post.box("Wood_Dark", (0.55, 2.5, 0), (1.2, 0.12, 0.12))
    return [mailbox, poster, pump, bench, lamp, camp, far, mill, sign, post]


def save_models(resources, models):
    os.makedirs(os.path.join(resources, "Models", "Population"), exist_ok=True)
    for m in models:
        m.save(os.path.join(resources, "Models", "Population", m.name + ".glb"), {})


def mesh(ids, path, keys, shadows=True):
    return [{"type": "MeshFilter", "id": ids(), "fields": {"mesh": path}},
            {"type": "MeshRenderer", "id": ids(),
             "fields": {"materials": [wm.material_path(k) for k in keys], "shadow_casting": shadows,
                        "receive_shadows": True}}]


def own_mesh(ids, m):
    return mesh(ids, "Models/Population/%s#%s" % (m.name, m.name), m.keys())


def props_mesh(ids, name, keys):
    return mesh(ids, "Models/Props/%s#%s" % (name, name), keys)


# --- templates ---------------------------------------------------------------------------------------------------

def template(objects):
    return {"objects": objects}


def traffic_vehicle_template(models, horse):
    """A traffic horse or wagon: the player's own kinds, made from the same records, on the traffic layer."""
    ids = Ids("gen_population", 1, 999)
    if horse:
        seats = [("Saddle", (0, 0.75, 0.05), True, "sitting_wagon_01")]
        entries = [("Ride", (0.95, 0, -0.4), 0, (1, 0, 0), gu.LOC_RIDE, "mount_right", "dismount_right"),
                   ("Ride", (-0.95, 0, -0.4), 0, (-1, 0, 0), gu.LOC_RIDE, "mount_left", "dismount_left")]
        objects, _ = gu.vehicle_objects(ids, Flat(), models, "Horse_Saddled", (0, 0), 0, "SC_Rider", seats, entries,
                                        [1, 2], {"traffic_unit": 2}, (2.6, 2.0, 2.4))
        objects[0]["components"].append(gu.box(ids, (0, 1.25, 0), (0.6, 1.0, 1.8), False))
    else:
        seats = [("Driver", (-0.35, 0.85, 1.2), True, "sitting_wagon_01"),
                 ("Passenger", (0.35, 0.85, 1.2), False, "sitting_wagon_01")]
        entries = [("Drive", (-1.3, 0, 1.0), 0, (-1, 0, 0), gu.LOC_DRIVE, "get_wagon_01_left",
                    "leave_wagon_01_left"),
                   ("Ride", (1.3, 0, 1.0), 1, (1, 0, 0), gu.LOC_RIDE, "get_wagon_01_right", "leave_wagon_01_right")]
        objects, _ = gu.vehicle_objects(ids, Flat(), models, "Wagon", (0, 0), 0, "SC_Vehicle", seats, entries,
                                        [1, 2], {"traffic_unit": 1}, (1.6, 2.0, 2.0))
        objects[0]["components"].append(gu.box(ids, (0, 1.0, 0), (1.6, 0.9, 3.4), False))
    root = objects[0]
    root["name"] = "Traffic_Horse" if horse else "Traffic_Wagon"
    root["layer"] = LAYER_UNITS
    del root["position"]
    del root["rotation"]
    return template(objects)




def world_object_template(m, index):
    ids = Ids("gen_population", 1, 999)
    root = ids()
    objects = []
    components = own_mesh(ids, m)
    if index == CAMP:
        # three bandits stand round the fire, facing it
        stands = []
        for k in range(3):
            a = math.radians(90 + 120 * k)
            stand = ids()
            stands.append(stand)
            objects.append({"id": stand, "name": "Stand_%d" % k, "parent": root,
                            "position": v3(2.2 * math.cos(a), 0, 2.2 * math.sin(a)),
                            "rotation": v3(0, round((270 - 90 - 120 * k) % 360, 1), 0), "components": []})
        components.append({"type": "SC_Bandit_Camp", "id": ids(),
                           "fields": {"bandits": BANDIT_INDICES, "points": stands}})
    elif index == WINDMILL_FAR:
        # the simple visual from afar; the detailed windmill from 50 to 100 m, dropped beyond 200 m
        visual = ids()
        objects.append({"id": visual, "name": "Visual", "parent": root, "components": own_mesh(ids, m)})
        components = [{"type": "SC_World_Object_LOD", "id": ids(),
                       "fields": {"object_index": WINDMILL, "near_distance": 50, "far_distance": 100,
                                  "destroy_distance": 200, "visual": visual}}]
    else:
        components.append({"type": "SC_World_Object", "id": ids()})
        components.append(gu.box(ids, (0, 0.6, 0), (0.8, 1.2, 0.8), False))
    return template([{"id": root, "name": m.name, "components": components}] + objects)


BANDIT_INDICES = []


def write_templates(resources, prop_models, objects):
    folder = os.path.join(resources, "Prefabs", "Population")
    paths = {}
    for horse in (True, False):
        name = "Traffic_Horse" if horse else "Traffic_Wagon"
        gw.write_json(os.path.join(folder, name + ".json"), traffic_vehicle_template(prop_models, horse))
        paths[name] = "Prefabs/Population/" + name
    for i, m in enumerate(objects[:len(OBJECT_NAMES)]):
        gw.write_json(os.path.join(folder, m.name + ".json"), world_object_template(m, i))
        paths[m.name] = "Prefabs/Population/" + m.name
    for name in ("Hay_Bale",):
        ids = Ids("gen_population", 1, 999)
        gw.write_json(os.path.join(folder, name + ".json"),
                      template([{"id": ids(), "name": name, "components": props_mesh(ids, name, ["Hay"])}]))
        paths[name] = "Prefabs/Population/" + name
    return paths


def update_catalogue(resources, paths):
    path = os.path.join(resources, "SO_Library.json")
    with open(path) as f:
        library = json.load(f)
    collections = library["collections"]
    # the wagons, where the vehicles' own content gives no template; the horses are the player's own kinds (his
    # first vehicle is the Mustang), whose templates come with that content, and until then the traffic draws only
    # wagons
    for index, entry in enumerate(collections[VEHICLE]["objects"]):
        if entry is None:
            continue
        ours = [r for r in entry.get("prefab_resources", []) if r.get("path", "").startswith("Prefabs/Population/")]
        # an entry with a template of the vehicles' own content keeps it
        theirs = entry.get("prefab_references") or (entry.get("prefab_resources") and not ours)
        if not theirs:
            if index in WAGONS:
                entry["prefab_resources"] = [{"path": paths["Traffic_Wagon"]}]
            else:
                entry.pop("prefab_resources", None)
    # the animals' templates are the animals' own content (gen_animals.py), in the collection's order
    collections[WORLD_OBJECTS]["prefab_resources"] = [{"path": paths[n]} for n in OBJECT_NAMES]
    gw.write_json(path, library, indent=2)


def update_sounds(resources):
    path = os.path.join(resources, "SO_Sounds.json")
    with open(path) as f:
        sounds = json.load(f)
    rows = []
    for row, own in enumerate(PHYSIC_MATERIALS):
        cells = []
        for cell, met in enumerate(PHYSIC_MATERIALS):
            # a soft surface on either side dulls the knock
            soft = {"Grass", "Flesh", "Ground", "Water"}
            volume = 0.35 if own in soft or met in soft else 0.6
            cells.append({"name": met.lower(), "volume": volume, "clips": ["Sounds/%s.wav" % HIT_CLIPS[cell]]})
        rows.append({"name": own, "clips": cells})
    sounds["surface_hit"] = rows
    gw.write_json(path, sounds, indent=1)


# --- the scene ---------------------------------------------------------------------------------------------------

def hub_fields(scene):
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c["type"] == "Game":
                return c["fields"]
    sys.exit("gen_population: the scene has no hub")


def world_component(scene):
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c["type"] == "World":
                return c
    sys.exit("gen_population: the scene has no population manager (run gen_traffic.py first)")


def character_index(characters, name):
    for i, c in enumerate(characters):
        if c["name"] == name:
            return i
    sys.exit("gen_population: no character template " + name)


def kind(name, near, far, destroy, max_count, probability, control=True, **extra):
    record = {"name": name, "control_by_settings": control, "near_distance": near, "far_distance": far,
              "destroy_distance": destroy, "max_count": max_count, "probability": probability}
    record.update(extra)
    return record


# the animal kinds, in the order of their points' `type`
ANIMAL_KINDS = [
    ("Meadow", [DEER, HORSE], kind("Meadow", 60, 160, 200, 5, 50)),
    ("Woods", [DEER, BOAR, BEAR, WOLF], kind("Woods", 60, 160, 200, 4, 40)),
    ("Plain", [BUFFALO, BOAR], kind("Plain", 60, 160, 200, 6, 50)),
    ("River", [CROCODILE], kind("River", 40, 140, 180, 2, 40)),
]
MEADOW, WOODS, PLAIN, RIVER_KIND = range(4)
STREET, CAMPS, FAR_OBJECTS = range(3)
# open, flat ground east of the town (30 m and more from any collider), a slope north-east of it, and the bandits'
# camp in the open west of the town, which keeps CAMP_CLEARANCE from every traffic node
EAST_MEADOW, WOLVES_HAUNT, WEST_CAMP = (70.0, 35.0), (58.0, 88.0), (-85.0, -70.0)
CAMP_CLEARANCE = 25.0


def world_settings(hub):
    characters = hub["unit"]["characters"]
    levels = hub["wanted"]["levels"]
    longest = max([len(level.get("units", [])) for level in levels] + [1])
    for level in levels:
        for unit in level.get("units", []):
            if not 0 <= unit["index"] < len(characters):
                sys.exit("gen_population: a pursuer's template is outside the hub's characters")
    group = {"name": "Townsfolk",
             "mans": [{"name": n, "index": character_index(characters, n), "percent": p} for n, p in TOWNSFOLK]}
    return {
        "activate": True,
        "traffic": {
            "activate": True,
            "vehicle": {"control_by_settings": True, "near_distance": 60, "far_distance": 110,
                        "destroy_distance": 140, "max_count": 5},
            "man": {"control_by_settings": True, "near_distance": 30, "far_distance": 60, "destroy_distance": 80,
                    "max_count": 10},
            "wanted": {"near_distance": 80, "far_distance": 200, "destroy_time": 120,
                       "units": [{"units": []} for _ in range(longest)]},
            "timer": 5,
            "layer_mask": 0,
            "layer_mask_overlap": OVERLAP_MASK,
            "man_groups": [group],
        },
        "animals": {"activate": True, "timer": 5, "raycast_distance": 200, "layer_mask": GROUND_MASK,
                    "layer_mask_overlap": OVERLAP_MASK, "types": [k for _, _, k in ANIMAL_KINDS],
                    "in_traffic_destroy_distance": 130},
        "birds": {"activate": True, "timer": 5, "types": [
            kind("Crows", 80, 140, 180, 20, 50, height=30, flock_count=6, prefabs=[BIRD]),
            kind("Hawks", 60, 120, 160, 4, 30, height=55, flock_count=1, prefabs=[BIRD]),
        ]},
        "objects": {"activate": True, "timer": 5, "types": [
            kind("Street", 10, 140, 170, 12, 80, control=False),
            kind("Camps", 40, 220, 260, 2, 100, control=False),
            kind("Far", 0, 450, 520, 3, 100, control=False),
        ]},
        "random_invoke_time": 2,
    }


def points_in(ids, ground, parent, name, centre, radius, count, seed, accept, fields_of):
    """Up to `count` points in a circle round `centre`, each passing `accept`, on the ground."""
    objects = []
    k = 0
    while len(objects) < count and k < count * 60:
        k += 1
        a = 2 * math.pi * gw.hash01(k, 1, seed)
        r = radius * math.sqrt(gw.hash01(k, 2, seed))
        x, z = centre[0] + r * math.cos(a), centre[1] + r * math.sin(a)
        if not accept(x, z):
            continue
        objects.append({"id": ids(), "name": "%s_%d" % (name, len(objects)), "parent": parent,
                        "position": v3(x, round(ground.height(x, z), 3), z),
                        "rotation": v3(0, round(360 * gw.hash01(k, 3, seed), 1), 0),
                        "components": [fields_of(ids)]})
    return objects


def check_camps_clear(scene):
    """The west camp's bandits must not stand on the traffic's routes: its point keeps clear of the graphs."""
    nodes = [(p["position"]["x"], p["position"]["z"]) for o in scene["objects"] for c in o.get("components", [])
             if c["type"] == "SC_Traffic_Points" for p in c["fields"].get("points", [])]
    for x, z in nodes:
        d = math.hypot(x - WEST_CAMP[0], z - WEST_CAMP[1])
        if d < CAMP_CLEARANCE:
            sys.exit("gen_population: the camp at %s lies %.1f m from a traffic node" % (WEST_CAMP, d))


def population_points(ids, ground):
    root = ids()
    objects = [{"id": root, "name": "World_Population", "components": []}]
    d_river = gw.RIVER.distance

    def clear(margin):
        return lambda x, z: gw._clear_of_town(x, z, margin) and d_river(x, z) > 14.0

    def animal_point(kind_index, animals, radius=10):
        return lambda ids: {"type": "SC_Animal_Point", "id": ids(),
                            "fields": {"animals": animals, "type": kind_index, "radius": radius}}

    def object_point(kind_index, templates):
        return lambda ids: {"type": "SC_Object_Point", "id": ids(),
                            "fields": {"objects": templates, "type": kind_index, "radius": 5}}

    def placed(name, at, component):
        x, z = at
        return {"id": ids(), "name": name, "parent": root, "position": v3(x, round(ground.height(x, z), 3), z),
                "components": [component(ids)]}

    # the deer's pasture east of the town and the wolves' haunt north-east of it, where the town is seen from
    objects.append(placed("Meadow_East", EAST_MEADOW, animal_point(MEADOW, [DEER], 8)))
    objects += points_in(ids, ground, root, "Meadow", (-70, 40), 40, 6, 401, clear(20),
                         animal_point(MEADOW, ANIMAL_KINDS[MEADOW][1]))
    objects.append(placed("Woods_Edge", WOLVES_HAUNT, animal_point(WOODS, [WOLF], 6)))
    objects += points_in(ids, ground, root, "Woods", (120, 150), 50, 6, 402,
                         lambda x, z: clear(20)(x, z) and ground.height(x, z) > 8.0,
                         animal_point(WOODS, ANIMAL_KINDS[WOODS][1]))
    objects += points_in(ids, ground, root, "Plain", (160, -60), 50, 6, 403, clear(20),
                         animal_point(PLAIN, ANIMAL_KINDS[PLAIN][1], 15))
    objects += points_in(ids, ground, root, "River", (-110, -40), 70, 5, 404,
                         lambda x, z: 5.0 < d_river(x, z) < 12.0 and gw._clear_of_town(x, z, 10.0),
                         animal_point(RIVER_KIND, ANIMAL_KINDS[RIVER_KIND][1], 4))
    # street furniture along the roads out of the town, a step off the roadside
    furniture = []
    for i, (x, z) in enumerate([(12, 66), (-12, 70), (40, 66), (70, 62), (-40, 82), (9, 102), (-9, 130), (100, 42),
                                (8, -125), (-8, -150)]):
        furniture.append({"id": ids(), "name": "Street_%d" % i, "parent": root,
                          "position": v3(x, round(ground.height(x, z), 3), z),
                          "rotation": v3(0, (90 * i) % 360, 0),
                          "components": [object_point(STREET, STREET_FURNITURE)(ids)]})
    objects += furniture
    objects.append(placed("Camp_West", WEST_CAMP, object_point(CAMPS, [CAMP])))
    objects += points_in(ids, ground, root, "Camp", (-150, -150), 60, 2, 405, clear(40),
                         object_point(CAMPS, [CAMP]))
    objects += points_in(ids, ground, root, "Camp_North", (140, 200), 60, 1, 406, clear(40),
                         object_point(CAMPS, [CAMP]))
    objects += points_in(ids, ground, root, "Windmill", (90, -120), 80, 3, 407, clear(25),
                         object_point(FAR_OBJECTS, [WINDMILL_FAR]))
    return objects


def props(ids, ground, sign_models):
    x0, z0 = YARD
    y0 = round(ground.height(x0, z0), 3)
    root = ids()
    objects = [{"id": root, "name": "Population_Props", "position": v3(x0, y0, z0), "components": []}]

    def local(x, z):
        return v3(x, round(ground.height(x0 + x, z0 + z) - y0, 3), z)

    # knocking barrels, two of them in random variants chosen at start
    variants = []
    for i, (x, z) in enumerate([(0, 0), (0.9, 0.3), (0.4, 1.0), (-2.5, 2.0)]):
        oid = ids()
        renderer = ids()
        components = [{"type": "MeshFilter", "id": ids(), "fields": {"mesh": "Models/Props/Barrel#Barrel"}},
                      {"type": "MeshRenderer", "id": renderer,
                       "fields": {"materials": [], "shadow_casting": True, "receive_shadows": True}},
                      {"type": "Rigidbody", "id": ids(), "fields": {"mass": 40}},
                      {"type": "CapsuleCollider", "id": ids(),
                       "fields": {"center": v3(0, 0.45, 0), "radius": 0.3, "height": 0.9,
                                  "material": "PhysicMaterials/Wood"}},
                      {"type": "SC_Object_Dynamic", "id": ids(), "fields": {"physic_material": 4}}]
        if i >= 2:
            vid = ids()
            # an event's call targets the object; the component is named beside it
            variants.append(oid)
            components.append({"type": "SC_Material_Variations_LODS", "id": vid, "fields": {
                "materials": [{"materials": [wm.material_path(k)]} for k in ("Planks_Brown", "Wood_Dark",
                                                                             "Paint_Red")],
                "renderers": [{"renderers": [renderer]}]}})
        objects.append({"id": oid, "name": "Barrel_%d" % i, "parent": root, "position": local(x, z),
                        "components": components})
    # the start event that picks the variants
    objects.append({"id": ids(), "name": "Start_Events", "parent": root, "components": [
        {"type": "SC_Object_Start_Events", "id": ids(), "fields": {"start_events": [
            {"target": v, "component": "SC_Material_Variations_LODS", "method": "SetRandom", "dynamic": False,
             "arguments": []} for v in variants]}}]})
    # a creaking sign: a board swinging on a hinge under its post's arm
    post, board, post_body = ids(), ids(), ids()
    board_model, post_model = sign_models
    objects.append({"id": post, "name": "Sign_Post", "parent": root, "position": local(-4, -3),
                    "components": own_mesh(ids, post_model) + [
                        {"type": "Rigidbody", "id": post_body, "fields": {"is_kinematic": True}},
                        gu.box(ids, (0, 1.3, 0), (0.15, 2.6, 0.15), False)]})
    at = local(-4, -3)
    objects.append({"id": board, "name": "Sign_Board", "parent": root,
                    "position": v3(at["x"] + 0.6, at["y"] + 2.44, at["z"]),
                    "components": own_mesh(ids, board_model) + [
                        {"type": "Rigidbody", "id": ids(), "fields": {"mass": 5, "angular_drag": 0.2}},
                        gu.box(ids, (0, -0.35, 0), (1.1, 0.5, 0.05), False),
                        {"type": "HingeJoint", "id": ids(), "fields": {
                            "connected_body": post_body, "axis": v3(1, 0, 0), "use_limits": True,
                            "limits": {"min": -85, "max": 85}}},
                        {"type": "SC_Object_Effects", "id": ids(), "fields": {
                            "rotate_target": board, "rotate_limit": {"x": -25, "y": 25},
                            "rotate_axis": v3(1, 0, 0),
                            "sounds": [{"volume": 0.4, "clip": "Sounds/hit_wood.wav"}]}}]})
    # a fence of posts and rails combined into one mesh at start
    fence = ids()
    objects.append({"id": fence, "name": "Fence_Combined", "parent": root, "position": local(-6, 4),
                    "components": [{"type": "SC_Combine_Child_Meshes", "id": ids(),
                                    "fields": {"combine_childs": True}}]})
    for k in range(4):
        objects.append({"id": ids(), "name": "Fence_%d" % k, "parent": fence, "position": v3(2.4 * k, 0, 0),
                        "components": props_mesh(ids, "Fence", ["Wood_Dark"])})
    # hay bales out on the plain, made when the camera comes within 50 m and removed beyond 80 m
    entries = []
    for k, (x, z) in enumerate([(30, -20), (34, -16), (40, -24)]):
        place = ids()
        objects.append({"id": place, "name": "Hay_Place_%d" % k, "parent": root, "position": local(x, z),
                        "components": []})
        entries.append({"prefab": {"path": "Prefabs/Population/Hay_Bale"}, "point": place, "create_distance": 50,
                        "destroy_distance": 80})
    objects.append({"id": ids(), "name": "Far_Props", "parent": root, "components": [
        {"type": "SC_Create_Objects", "id": ids(), "fields": {"update_time": 3, "objects": entries}}]})
    return objects


def main(argv):
    content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
    resources = os.path.join(content, "Resources")
    scene_path = os.path.join(content, "Scenes", "SC_World_Map_01.json")
    with open(scene_path) as f:
        scene = json.load(f)
    kept = [o for o in scene["objects"] if not in_block(o["id"])]
    taken = {o["id"] for o in kept} | {c["id"] for o in kept for c in o.get("components", [])}
    if any(in_block(i) for i in taken):
        sys.exit("gen_population: an object outside the population has an id in 30000-30999")
    hub = hub_fields({"objects": kept})
    characters = hub["unit"]["characters"]
    BANDIT_INDICES[:] = [character_index(characters, n) for n in BANDITS]
    world_component({"objects": kept})["fields"] = world_settings(hub)

    prop_models = gu.save_models(resources)
    objects_models = object_models()
    save_models(resources, objects_models)
    paths = write_templates(resources, prop_models, objects_models)
    update_catalogue(resources, paths)
    update_sounds(resources)

    check_camps_clear({"objects": kept})
    _, steps = gt.collider_boxes({"objects": kept})
    ground = gt.Ground(resources, steps)
    ids = Ids("gen_population", ID_FIRST, ID_LAST)
    objects = population_points(ids, ground) + props(ids, ground, objects_models[-2:])
    scene["objects"] = kept + objects
    gw.write_json(scene_path, scene)
    print("population ok: %d objects" % len(objects))


if __name__ == "__main__":
    main(sys.argv[1:])
