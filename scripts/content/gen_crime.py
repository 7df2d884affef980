#!/usr/bin/env python3
"""The crime and wanted content of the world scene.

Writes into content/Scenes/SC_World_Map_01.json:
  the hub's `wanted`     levels 0 (Peaceful, "Not wanted"), 1 (Witness), 2 and 3 (Wanted, with rewards, close times
                         and pursuers), `crime_info` with one entry per crime type in value order, titled from the
                         localisation block "wanted", the wanted and acquitted sounds and the crime-area colour
  the GameManager        the town circle ("Town_Area", an SC_Area_Circle), the jail at the sheriff's office
                         ("Jail": an SC_Jail_Controller, its spawn inside and its leave area outside on the street),
                         and the vehicle points of the outdoor spawns ("Vehicle_Points")
  "Townsfolk_Road"       two citizens, copies of the townsman, together on the road just outside the town circle, so
                         that one sees the other hurt
  Models/Nature/Lookout_Rock.glb, Lookout_Ramp.glb   the rock (a block) and its ramp (a wedge) at their real size
  "Rock_Ramp"            a rock 50 units high with a ramp of 25 degrees (a man walks up no steeper) on the open
                         ground south-east of the town, outside the town circle: the ramp's foot lies east of the
                         street's south end and it rises eastwards; a man who walks off its top dies of the fall (a
                         ragdoll's landing from 30 units leaves about half the men alive, from 50 nearly none). The
                         generator stops when the rock or its ramp meets a road, a traffic graph, a collider or the
                         town circle.

Object and component ids are fixed in the block 24000-24999, so a second run changes nothing. Run after
gen_player.py (which gives the spawns their areas):
    python3 scripts/content/gen_crime.py [path/to/content]
"""
import copy
import functools
import json
import math
import os
import sys

from world_block import Ids, v3

HERE = os.path.dirname(os.path.abspath(__file__))
ID_FIRST, ID_LAST = 24000, 24999

# EnumCrimeType in value order: (title line of "wanted" or None, score, cost)
CRIMES = [
    (None, 0, 0),    # None
    (3, 1, 1),       # Attack
    (4, 3, 3),       # Murder
    (5, 1, 1),       # Kill_Livestock
    (6, 1, 1),       # Theft
    (7, 2, 2),       # Horse_Theft
    (8, 2, 2),       # Vehicle_Theft
    (9, 2, 3),       # Robbery
    (10, 2, 3),      # Escape
]
PEACEFUL, WITNESS, WANTED = 0, 1, 2
# the character templates of the hub that pursue: Sheriff 3, Headhunter 4
SHERIFF, HEADHUNTER = 3, 4

# the town circle, the jail at the sheriff's office (15, 0, 30) and its street outside
TOWN_CENTRE, TOWN_RADIUS = (0.0, 0.0), 50
JAIL_CELL, JAIL_STREET = (15.0, 30.0), (7.0, 30.0)
ESCAPE_DISTANCE = 30
# two townsfolk on the north road, just outside the circle, a few units apart
TOWNSFOLK = [((0.0, 56.0), 180.0), ((0.0, 62.0), 180.0)]
TOWNSMAN_ID = 9302
# the rock south-east of the town: its ramp's foot (the middle of its low edge) east of the street's south end, the
# ramp rising eastwards at RAMP_SLOPE degrees to the top of the rock's west face
RAMP_FOOT, RAMP_WIDTH, RAMP_SLOPE = (24.0, -61.0), 16.0, 25.0
ROCK_SIZE, ROCK_HEIGHT = 16.0, 50.0
# the rock and its ramp keep this far from roads, traffic graphs and colliders
ROCK_CLEARANCE = 1.5
# the rock's and the ramp's models, written at their real size so that the rock texture tiles as elsewhere
ROCK_MODEL, RAMP_MODEL = "Lookout_Rock", "Lookout_Ramp"
ROCK_MATERIAL = "Materials/Nature/Rock"
RAMP_THICKNESS = 1.0
# vehicle points beside each spawn: small ones 4 units east, big ones 8 units east
SMALL_OFFSET, BIG_OFFSET = 4.0, 8.0


def world():
    sys.path.insert(0, HERE)
    import gen_player  # noqa: E402  the world's heights and the scene's tree helpers

    return gen_player


def loc(line):
    return {"block": "wanted", "line": line} if line is not None else {"block": "", "line": 0}


def wanted_record():
    def level(kind, name, title, reward, score, close_time, units):
        return {"type": kind, "name": loc(name), "title": loc(title), "reward": reward, "score": score,
                "close_time": close_time, "units": [{"index": i, "count": c} for i, c in units]}

    return {
        "color_crime_area": {"r": 1, "g": 0, "b": 0, "a": 0.3},
        "town_solved_time": 30,
        "witnesses_solved_time": 30,
        "crime_area_radius": 50,
        "sound_wanted": {"volume": 0.6, "clip": "Sounds/ui_wanted.wav"},
        "sound_acquitted": {"volume": 0.6, "clip": "Sounds/ui_notify.wav"},
        "levels": [
            level(PEACEFUL, 0, None, 0, 0, 0, []),
            level(WITNESS, 1, None, 0, 1, 30, []),
            level(WANTED, 1, 12, 200, 4, 60, [(SHERIFF, 2)]),
            level(WANTED, 1, 12, 500, 8, 90, [(SHERIFF, 3), (HEADHUNTER, 2)]),
        ],
        "crime_info": [{"type": i, "title": loc(title), "score": score, "cost": cost}
                       for i, (title, score, cost) in enumerate(CRIMES)],
    }


def ramp_shape(gp):
    """The ramp's ground, rise and run and the rock's distance from the ramp's foot to its centre: the run is the one
    of RAMP_SLOPE up to the rock's top, whose ground depends on where the run ends."""
    fx, fz = RAMP_FOOT
    start_ground = gp.ground_height(fx, fz, 0.0)
    run = ROCK_HEIGHT / math.tan(math.radians(RAMP_SLOPE))
    for _ in range(8):
        top = gp.ground_height(fx + run + ROCK_SIZE / 2, fz, 0.0) + ROCK_HEIGHT
        run = (top - start_ground) / math.tan(math.radians(RAMP_SLOPE))
    top = gp.ground_height(fx + run + ROCK_SIZE / 2, fz, 0.0) + ROCK_HEIGHT
    return start_ground, top - start_ground, run, run + ROCK_SIZE / 2


@functools.lru_cache(maxsize=None)
def rock_footprints():
    """The ground under the ramp and the rock, as (x0, x1, z0, z1) rectangles."""
    sys.path.insert(0, HERE)
    import gen_player as gp  # noqa: E402  the world's heights

    fx, fz = RAMP_FOOT
    _, _, run, _ = ramp_shape(gp)
    return ((fx, fx + run, fz - RAMP_WIDTH / 2, fz + RAMP_WIDTH / 2),
            (fx + run, fx + run + ROCK_SIZE, fz - ROCK_SIZE / 2, fz + ROCK_SIZE / 2))


def in_rock_footprint(x, z, margin=0.0):
    return any(x0 - margin <= x <= x1 + margin and z0 - margin <= z <= z1 + margin
               for x0, x1, z0, z1 in rock_footprints())


def check_rock_clear(objects):
    """The rock and its ramp stand on open ground: outside the town circle, off the roads and the traffic graphs'
    nodes and links, and clear of every box collider of the scene (buildings, props, nature)."""
    sys.path.insert(0, HERE)
    import gen_traffic as gt  # noqa: E402  the roads, the collider footprints and the distance helpers
    import gen_world as gw  # noqa: E402

    footprints = rock_footprints()
    rects = [((x0 + x1) / 2, (z0 + z1) / 2, (x1 - x0) / 2, (z1 - z0) / 2, 0.0, "Rock_Ramp") for x0, x1, z0, z1 in
             footprints]
    for x0, x1, z0, z1 in footprints:
        for x, z in ((x0, z0), (x0, z1), (x1, z0), (x1, z1)):
            if math.hypot(x - TOWN_CENTRE[0], z - TOWN_CENTRE[1]) <= TOWN_RADIUS:
                sys.exit("gen_crime: the rock's corner (%.1f, %.1f) lies inside the town circle" % (x, z))
        steps = 64
        for i in range(steps + 1):
            for j in range(steps + 1):
                x, z = x0 + (x1 - x0) * i / steps, z0 + (z1 - z0) * j / steps
                if gw._road_distance(x, z)[0] < ROCK_CLEARANCE:
                    sys.exit("gen_crime: the rock or its ramp lies on a road at (%.1f, %.1f)" % (x, z))
    boxes, steps_ = gt.collider_boxes({"objects": objects})
    for box in boxes + steps_:
        for rect in rects:
            d = gt._segment_box_distance(box[0], box[1], box[0], box[1], rect) - max(box[2], box[3])
            if d < ROCK_CLEARANCE:
                sys.exit("gen_crime: the rock or its ramp meets %s at (%.1f, %.1f)" % (box[5], box[0], box[1]))
    for o in objects:
        for c in o.get("components", []):
            if c.get("type") != "SC_Traffic_Points":
                continue
            points = c.get("fields", {}).get("points", [])
            for a in points:
                ax, az = a["position"]["x"], a["position"]["z"]
                for link in a.get("points", []):
                    b = points[link]["position"] if 0 <= link < len(points) else a["position"]
                    for rect in rects:
                        if gt._segment_box_distance(ax, az, b["x"], b["z"], rect) < ROCK_CLEARANCE:
                            sys.exit("gen_crime: %s's link at (%.1f, %.1f) crosses the rock or its ramp" %
                                     (o["name"], ax, az))


def write_models(content, gp):
    """The rock, a block standing on its base, and the ramp, a wedge rising along -z from its low edge."""
    sys.path.insert(0, HERE)
    import world_models as wm  # noqa: E402  the world's model builder and its materials

    folder = os.path.join(content, "Resources", "Models", "Nature")
    os.makedirs(folder, exist_ok=True)
    rock_model = wm.Model(ROCK_MODEL)
    rock_model.box("Rock", (0, ROCK_HEIGHT / 2, 0), (ROCK_SIZE, ROCK_HEIGHT, ROCK_SIZE))
    rock_model.save(os.path.join(folder, ROCK_MODEL + ".glb"), {})
    _, rise, run, _ = ramp_shape(gp)
    w = RAMP_WIDTH / 2
    a, b = (-w, 0, 0), (w, 0, 0)
    c, d = (w, rise, -run), (-w, rise, -run)
    e, f = (w, 0, -run), (-w, 0, -run)
    ramp_model = wm.Model(RAMP_MODEL)
    ramp_model.poly("Rock", [a, b, c, d], (0, run, rise))
    ramp_model.poly("Rock", [b, e, c], (1, 0, 0))
    ramp_model.poly("Rock", [a, d, f], (-1, 0, 0))
    ramp_model.poly("Rock", [a, f, e, b], (0, -1, 0))
    ramp_model.save(os.path.join(folder, RAMP_MODEL + ".glb"), {})


def shown(ids, name, parent, position, model, collider_center, collider_size):
    oid, mesh, renderer, box = ids(), ids(), ids(), ids()
    components = [
        {"type": "MeshFilter", "id": mesh, "fields": {"mesh": "Models/Nature/%s#%s" % (model, model)}},
        {"type": "MeshRenderer", "id": renderer,
         "fields": {"materials": [ROCK_MATERIAL], "shadow_casting": True, "receive_shadows": True}}]
    if collider_size is not None:
        components.append({"type": "BoxCollider", "id": box,
                           "fields": {"is_trigger": False, "material": "PhysicMaterials/Default",
                                      "center": v3(*collider_center), "size": v3(*collider_size)}})
    return {"id": oid, "name": name, "parent": parent, "position": v3(*position), "components": components}


def rock(ids, gp):
    """The root stands at the ramp's foot, turned so that the ramp, which rises along its -z, rises eastwards."""
    root = ids()
    fx, fz = RAMP_FOOT
    start_ground, rise, run, rock_distance = ramp_shape(gp)
    ground = gp.ground_height(fx + rock_distance, fz, 0.0)
    objects = [{"id": root, "name": "Rock_Ramp", "position": v3(fx, 0.0, fz), "rotation": v3(0.0, -90.0, 0.0),
                "components": []}]
    objects.append(shown(ids, "Rock", root, (0.0, round(ground, 3), round(-rock_distance, 4)), ROCK_MODEL,
                         (0, ROCK_HEIGHT / 2, 0), (ROCK_SIZE, ROCK_HEIGHT, ROCK_SIZE)))
    ramp = shown(ids, "Ramp", root, (0.0, round(start_ground, 3), 0.0), RAMP_MODEL, None, None)
    objects.append(ramp)
    # what a man walks on: a slab under the wedge's slope, tilted about x so that it rises along -z
    pitch = math.degrees(math.atan2(rise, run))
    a = math.radians(pitch)
    length = math.hypot(run, rise)
    centre_y = rise / 2 - RAMP_THICKNESS / 2 * math.cos(a)
    centre_z = -run / 2 - RAMP_THICKNESS / 2 * math.sin(a)
    slope, box = ids(), ids()
    objects.append({"id": slope, "name": "Ramp_Slope", "parent": ramp["id"],
                    "position": v3(0, round(centre_y, 4), round(centre_z, 4)), "rotation": v3(round(pitch, 3), 0, 0),
                    "components": [{"type": "BoxCollider", "id": box,
                                    "fields": {"is_trigger": False, "material": "PhysicMaterials/Default",
                                               "center": v3(0, 0, 0),
                                               "size": v3(RAMP_WIDTH, RAMP_THICKNESS, round(length, 4))}}]})
    return objects


def remap(value, ids_map):
    if isinstance(value, dict):
        return {k: remap(v, ids_map) for k, v in value.items()}
    if isinstance(value, list):
        return [remap(v, ids_map) for v in value]
    if isinstance(value, int) and not isinstance(value, bool) and value in ids_map:
        return ids_map[value]
    return value


def townsfolk(ids, gp, by_id, objects):
    root = ids()
    out = [{"id": root, "name": "Townsfolk_Road", "components": []}]
    template = by_id.get(TOWNSMAN_ID)
    if template is None:
        return out
    children = {}
    for o in objects:
        children.setdefault(o.get("parent", 0), []).append(o)
    subtree = []

    def walk(o):
        subtree.append(o)
        for child in children.get(o["id"], []):
            walk(child)

    walk(template)
    for n, ((x, z), yaw) in enumerate(TOWNSFOLK):
        ids_map = {}
        for o in subtree:
            ids_map[o["id"]] = ids()
            for c in o.get("components", []):
                ids_map[c["id"]] = ids()
        for o in subtree:
            c = copy.deepcopy(o)
            c["id"] = ids_map[o["id"]]
            c["components"] = [dict(remap(comp, ids_map), id=ids_map[comp["id"]]) for comp in o.get("components", [])]
            if o is template:
                c["name"] = "Citizen_Road_%d" % (n + 1)
                c["parent"] = root
                c["position"] = v3(x, round(gp.ground_height(x, z, 0.0), 3), z)
                c["rotation"] = v3(0.0, yaw, 0.0)
                for comp in c["components"]:
                    if comp["type"] == "SC_Man":
                        comp["fields"]["social_type"] = 1
            else:
                c["parent"] = ids_map[o["parent"]]
            out.append(c)
    return out


def spawn_object(ids, gp, name, parent, xz, area_size):
    x, z = xz
    y = round(gp.ground_height(x, z, 0.0) + gp.SPAWN_LIFT, 3)
    oid, spawn, area_id, area = ids(), ids(), ids(), ids()
    return [{"id": oid, "name": name, "parent": parent, "position": v3(x, y, z),
             "components": [{"type": "SC_Spawn", "id": spawn, "fields": {"areas": [area]}}]},
            {"id": area_id, "name": name + "_Area", "parent": oid, "position": v3(0, 0, 0),
             "components": [{"type": "SC_Spawn_Area", "id": area,
                             "fields": {"size": v3(area_size, 0, area_size)}}]}], spawn


def build(scene):
    gp = world()
    objects = scene["objects"]
    parents = gp.parents_of(objects)
    ours = {gp.root_of(o, parents) for o in objects if ID_FIRST <= o["id"] <= ID_LAST}
    kept = [o for o in objects if gp.root_of(o, parents) not in ours]
    by_id = {o["id"]: o for o in kept}
    ids = Ids("gen_crime", ID_FIRST, ID_LAST)
    added = []

    town_root, town_comp = ids(), ids()
    added.append({"id": town_root, "name": "Town_Area", "position": v3(TOWN_CENTRE[0], 0, TOWN_CENTRE[1]),
                  "components": [{"type": "SC_Area_Circle", "id": town_comp, "fields": {"radius": TOWN_RADIUS}}]})

    jail_root, jail_comp = ids(), ids()
    cell, cell_spawn = spawn_object(ids, gp, "Jail_Cell", jail_root, JAIL_CELL, 2.0)
    street, street_spawn = spawn_object(ids, gp, "Jail_Leave", jail_root, JAIL_STREET, 3.0)
    added.append({"id": jail_root, "name": "Jail", "position": v3(JAIL_CELL[0], 0, JAIL_CELL[1]),
                  "components": [{"type": "SC_Jail_Controller", "id": jail_comp,
                                  "fields": {"escape_distance": ESCAPE_DISTANCE, "spawn": cell_spawn,
                                             "leave_area": street_spawn}}]})
    # the spawns' positions are children of the root: make them relative to it
    for o in cell + street:
        if o["parent"] == jail_root:
            o["position"] = v3(round(o["position"]["x"] - JAIL_CELL[0], 4), o["position"]["y"],
                               round(o["position"]["z"] - JAIL_CELL[1], 4))
    added += cell + street

    points_root = ids()
    added.append({"id": points_root, "name": "Vehicle_Points", "components": []})
    spawns = [(o, c) for o in kept for c in o.get("components", []) if c.get("type") == "SC_Spawn"]
    for spawn_o, spawn_c in spawns:
        # a spawn in a building (gen_buildings.py) has its vehicle points in the street before it
        if any(c.get("type") == "SC_Build" for c in spawn_o.get("components", [])) or \
                spawn_c.get("fields", {}).get("build_index", 0) >= 1:
            continue
        x, _, z = gp.world_position(spawn_o, by_id)
        points = {}
        for kind, offset in (("small", SMALL_OFFSET), ("big", BIG_OFFSET)):
            pid = ids()
            px = x + offset
            added.append({"id": pid, "name": "%s_%s" % (spawn_o["name"].replace("Spawn_", "Vehicle_"), kind),
                          "parent": points_root,
                          "position": v3(round(px, 3), round(gp.ground_height(px, z, 0.0), 3), round(z, 3)),
                          "components": []})
            points[kind] = [pid]
        fields = spawn_c.setdefault("fields", {})
        fields["vehicle_points_small"] = points["small"]
        fields["vehicle_points_big"] = points["big"]

    added += townsfolk(ids, gp, by_id, kept)
    check_rock_clear(kept)
    added += rock(ids, gp)

    for o in kept:
        for c in o.get("components", []):
            if c.get("type") == "GameManager":
                fields = c.setdefault("fields", {})
                fields["town_areas"] = [town_comp]
                fields["jails"] = [jail_comp]
            if c.get("type") == "Game":
                c.setdefault("fields", {})["wanted"] = wanted_record()
    scene["objects"] = kept + added
    return scene


def main(argv):
    content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
    write_models(content, world())
    path = os.path.join(content, "Scenes", "SC_World_Map_01.json")
    with open(path) as f:
        scene = json.load(f)
    scene = build(scene)
    with open(path, "w") as f:
        json.dump(scene, f, indent=4)
        f.write("\n")
    print("crime ok: the wanted levels, the town circle, the jail, two townsfolk and the rock")


if __name__ == "__main__":
    main(sys.argv[1:])
