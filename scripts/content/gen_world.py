#!/usr/bin/env python3
"""Generates the sample world: its models, textures, materials, terrain and the world objects of SC_World_Map_01.

What it writes (under the content folder, content/ of this repository unless given):
  Resources/Models/Town|Props|Nature/*.glb   the town's buildings, props, trees, rocks and cacti (world_models.py)
  Resources/Models/Nature/River.glb          the river's water surface, following the river bed
  Resources/Textures/Ground|Town|Nature/*    procedural textures (world_textures.py), with import settings where
                                             they are not the defaults
  Resources/Materials/Town|Nature/*.json     material records (Standard shader) naming those textures
  Resources/PhysicMaterials/*.json           the physic materials the colliders name (the hub's material names)
  Resources/Terrain/World_Height.png         the height map: 257 x 257, 16-bit; a valley with the town, hills and
                                             mesas around it, a river bed, the roads and the railway levelled
  Resources/Terrain/World_Control.png        the layer weights (grass, dirt, sand, road) for the terrain
  Scenes/SC_World_Map_01.json                the root object "World" and everything under it (terrain, sky, sun,
                                             lighting, the town, props, nature, men standing in the town), the main
                                             camera's pose; every other object of the scene is kept as it is
  Scenes/SC_Loading.json                     the loader's pictures: the views in Resources/Sprites/Loading
  NavMeshes/SC_World_Map_01.bake.json        the settings kolvane-navbake bakes the world with

Object ids under "World" are fixed by blocks (below), so that a regenerated scene keeps the ids of what did not
change. Run gen_characters.py first: the men standing in the town are copies of its man templates.

Run from anywhere:  python3 scripts/content/gen_world.py [path/to/content]
A loading view:     python3 scripts/content/gen_world.py --view N OUT_CONTENT   writes a copy of the world scene
                    seen from loading view N (0-based) into OUT_CONTENT/Scenes (see render_loading_pictures.sh);
                    --loading-scene only lists the pictures in Resources/Sprites/Loading in SC_Loading.

After a change of the world's colliders, bake its navigation mesh again (build/apps/kolvane-navbake/kolvane-navbake
SC_World_Map_01; the content check fails until then) and render the loading pictures again
(scripts/content/render_loading_pictures.sh).
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import png  # noqa: E402
import world_models as wm  # noqa: E402
import world_textures as wt  # noqa: E402
from glb import Glb, MeshBuilder  # noqa: E402
from world_noise import Polyline, fbm, hash01, lerp, smoothstep  # noqa: E402
from world_block import Ids, v3  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# How the engine's glTF import maps a model into the engine's left-handed space: it negates x. A model's front
# (+z in glTF) stays the object's forward (+z), and a box centre (x, y, z) of the model is at (-x, y, z).
MODEL_FRONT_YAW = 0.0


def model_to_local(p):
    return (-p[0], p[1], p[2])


def world_to_model(p):
    """A point of a mesh placed at the origin without rotation: engine world space to glTF space."""
    return (-p[0], p[1], p[2])


# ids under "World": blocks by kind, ids given in order within each block
ID_BLOCKS = {
    "world": (1000, 1100),
    "town": (1100, 2000),
    "props": (2000, 5000),
    "nature": (5000, 9000),
    "men": (9000, 10000),
}
MAN_ID_STRIDE = 150

LAYER_DEFAULT, LAYER_GROUND, LAYER_BUILDINGS = 0, 8, 14
NAV_LAYER_MASK = (1 << LAYER_DEFAULT) | (1 << LAYER_GROUND) | (1 << LAYER_BUILDINGS)

# the terrain: a square with its corner at (-400, -5, -400); heights are 2 mm per step, so 0 is exactly 2500
TERRAIN_RES = 257
TERRAIN_SIZE = 800.0
TERRAIN_HEIGHT = 131.07
TERRAIN_CORNER = (-400.0, -5.0, -400.0)
CONTROL_RES = 512
WATER_LEVEL = -1.7
RIVER_BED = -3.0

RIVER = Polyline([(-410, 330), (-300, 270), (-270, 215), (-225, 150), (-165, 75), (-125, 0), (-100, -80),
                  (-75, -160), (-40, -230), (30, -290), (120, -330), (250, -365), (410, -385)])
# roads: the line and its half width; the main road is the town's street
ROADS = [
    (Polyline([(45, -410), (30, -330), (15, -250), (5, -170), (0, -110), (0, -60), (0, 56)]), 4.0),
    (Polyline([(0, 56), (14, 60), (60, 57), (130, 48), (200, 44), (236, 44), (300, 55), (410, 70)]), 3.5),
    (Polyline([(0, 56), (-14, 60), (-60, 82), (-110, 112), (-160, 150), (-205, 185)]), 3.0),
]
STREET = (-6.0, 6.0, -62.0, 58.0)  # the street's own width through the town: x0, x1, z0, z1
TOWN_RECT = (-62.0, 62.0, -112.0, 96.0)
RAIL_Z = -100.0
RAIL_X0, RAIL_X1 = -72.0, 410.0
# level ground around the spawn points and the tiles' centres (x, z, radius)
FLATS = [(236, 44, 30), (-210, 190, 18), (30, -240, 18), (240, 40, 20), (-220, 200, 16), (20, -250, 14)]
HILLS = [(120, 150, 80, 22), (-70, 170, 60, 16), (150, -170, 70, 20), (-160, -240, 80, 24), (90, -40, 45, 6)]
CANYON = (-225, 205)


# --- the terrain ---------------------------------------------------------------------------------------------------

def _rect_distance(x, z, rect):
    x0, x1, z0, z1 = rect
    dx = max(x0 - x, 0.0, x - x1)
    dz = max(z0 - z, 0.0, z - z1)
    return math.hypot(dx, dz)


def _road_distance(x, z):
    """Distance to the nearest road's edge (negative inside) and that road's half width."""
    best, width = float("inf"), 0.0
    for line, half in ROADS:
        d = line.distance(x, z) - half
        if d < best:
            best, width = d, half
    d = _rect_distance(x, z, STREET)
    if d < best:
        best, width = d, 6.0
    return best, width


def height_at(x, z):
    """The ground's height in world units at (x, z), before quantisation."""
    base = 1.4 * fbm(x / 140.0, z / 140.0, 7, 4) - 0.4
    r = math.hypot(x, z + 20.0)
    hills = smoothstep(140.0, 360.0, r) * (10.0 + 32.0 * fbm(x / 110.0 + 10.0, z / 110.0 - 4.0, 8, 5))
    for hx, hz, hr, hh in HILLS:
        d = math.hypot(x - hx, z - hz)
        if d < hr:
            hills += hh * (1.0 - smoothstep(0.0, hr, d)) * (0.7 + 0.6 * fbm(x / 40.0, z / 40.0, 5, 3))
    canyon = 1.0 - smoothstep(60.0, 150.0, math.hypot(x - CANYON[0], z - CANYON[1]))
    mesa_noise = fbm(x / 70.0 + 3.0, z / 70.0 + 9.0, 9, 3)
    mesa_region = max(smoothstep(150.0, 240.0, r), canyon)
    threshold = 0.63 - 0.17 * canyon
    mesas = mesa_region * (24.0 + 10.0 * canyon) * smoothstep(threshold, threshold + 0.025, mesa_noise)
    h = base + hills + mesas
    # the river runs in a wide valley, and between steep walls in the canyon
    d_river = RIVER.distance(x, z)
    h = base + (h - base) * smoothstep(14.0, 110.0 - 85.0 * canyon, d_river)
    # roads and the railway run level with the valley floor
    d_road, _ = _road_distance(x, z)
    h = lerp(h, max(base, 0.2), 1.0 - smoothstep(0.0, 16.0, d_road))
    if RAIL_X0 - 30.0 <= x:
        h = lerp(h, 0.0, (1.0 - smoothstep(5.0, 24.0, abs(z - RAIL_Z))) * smoothstep(RAIL_X0 - 30.0, RAIL_X0, x))
    h = lerp(h, 0.0, 1.0 - smoothstep(0.0, 45.0, _rect_distance(x, z, TOWN_RECT)))
    for fx, fz, fr in FLATS:
        h = lerp(h, 0.0, 1.0 - smoothstep(fr, fr + 25.0, math.hypot(x - fx, z - fz)))
    h = lerp(h, RIVER_BED, 1.0 - smoothstep(3.5, 13.0, d_river))
    return h


class Ground:
    """The quantised height grid, sampled as the engine reads it."""

    def __init__(self):
        n = TERRAIN_RES
        step = TERRAIN_SIZE / (n - 1)
        self.values = []
        for j in range(n):
            z = TERRAIN_CORNER[2] + j * step
            for i in range(n):
                x = TERRAIN_CORNER[0] + i * step
                h = height_at(x, z) - TERRAIN_CORNER[1]
                self.values.append(max(0, min(65535, int(round(h / TERRAIN_HEIGHT * 65535)))))

    def height(self, x, z):
        n = TERRAIN_RES
        u = (x - TERRAIN_CORNER[0]) / TERRAIN_SIZE * (n - 1)
        v = (z - TERRAIN_CORNER[2]) / TERRAIN_SIZE * (n - 1)
        i, j = max(0, min(n - 2, int(math.floor(u)))), max(0, min(n - 2, int(math.floor(v))))
        fu, fv = min(1.0, max(0.0, u - i)), min(1.0, max(0.0, v - j))
        a = self.values[j * n + i]
        b = self.values[j * n + i + 1]
        c = self.values[(j + 1) * n + i]
        d = self.values[(j + 1) * n + i + 1]
        value = (a * (1 - fu) + b * fu) * (1 - fv) + (c * (1 - fu) + d * fu) * fv
        return TERRAIN_CORNER[1] + value / 65535.0 * TERRAIN_HEIGHT

    def slope(self, x, z):
        e = 2.0
        gx = (self.height(x + e, z) - self.height(x - e, z)) / (2 * e)
        gz = (self.height(x, z + e) - self.height(x, z - e)) / (2 * e)
        return math.hypot(gx, gz)

    def write(self, path):
        png.write_png16_grey(path, TERRAIN_RES, self.values)


def write_control(ground, path):
    """Layer weights: r grass, g dirt, b sand, a road."""
    rows = []
    cell = TERRAIN_SIZE / CONTROL_RES
    for j in range(CONTROL_RES):
        z = TERRAIN_CORNER[2] + (j + 0.5) * cell
        row = []
        for i in range(CONTROL_RES):
            x = TERRAIN_CORNER[0] + (i + 0.5) * cell
            d_road, half = _road_distance(x, z)
            road = 1.0 - smoothstep(-1.5, 1.2, d_road)
            d_river = RIVER.distance(x, z)
            sand = (1.0 - smoothstep(7.0, 17.0, d_river)) * 0.95
            slope = ground.slope(x, z)
            patches = fbm(x / 18.0, z / 18.0, 17, 3)
            dirt = max(smoothstep(0.35, 0.7, slope), smoothstep(0.58, 0.72, patches) * 0.8)
            town = 1.0 - smoothstep(0.0, 25.0, _rect_distance(x, z, (-50.0, 50.0, -95.0, 85.0)))
            dirt = max(dirt, town * (0.55 + 0.4 * fbm(x / 9.0, z / 9.0, 18, 2)))
            dry = smoothstep(60.0, 200.0, d_river) * smoothstep(0.45, 0.7, fbm(x / 60.0, z / 60.0, 19, 3))
            sand = max(sand, dry * 0.6 * (1.0 - smoothstep(0.3, 0.6, slope)))
            if abs(z - RAIL_Z) < 3.5 and x > RAIL_X0 - 2:
                dirt = max(dirt, 0.9)
            rest = 1.0 - road
            sand *= rest
            dirt *= rest * (1.0 - sand)
            grass = max(0.0, rest - sand - dirt)
            total = grass + dirt + sand + road
            w = [grass / total, dirt / total, sand / total, road / total]
            q = [int(v * 255 + 0.5) for v in w]
            q[q.index(max(q))] += 255 - sum(q)
            row.extend(q)
        rows.append(row)
    png_data = png.png_bytes(CONTROL_RES, CONTROL_RES, rows, channels=4)
    with open(path, "wb") as f:
        f.write(png_data)


# --- files ---------------------------------------------------------------------------------------------------------

def write_json(path, value, indent=4):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(value, indent=indent) + "\n")


def write_textures(resources):
    averages = {}
    for name, (fn, folder, settings) in wt.TEXTURES.items():
        rows = fn()
        base = os.path.join(resources, "Textures", folder)
        os.makedirs(base, exist_ok=True)
        png.write_png(os.path.join(base, name + ".png"), len(rows[0]) // 3, len(rows), rows)
        if settings:
            write_json(os.path.join(base, name + ".json"), settings)
        averages["%s/%s" % (folder, name)] = wt.average(rows)
    return averages


def colour(r, g, b, a=1.0):
    return {"r": round(r, 4), "g": round(g, 4), "b": round(b, 4), "a": a}


def write_materials(resources):
    for key, (texture, tint, gloss, _) in wm.MATERIALS.items():
        record = {"shader": "Standard",
                  "properties": {"_Color": colour(*tint), "_Glossiness": gloss, "_Metallic": 0.0},
                  "keywords": [], "textures": {}}
        if texture:
            record["textures"]["_MainTex"] = "Textures/" + texture
            record["properties"]["_MainTex_ST"] = {"x": 1, "y": 1, "z": 0, "w": 0}
        write_json(os.path.join(resources, wm.material_path(key) + ".json"), record)


PHYSIC_MATERIALS = {
    # name: dynamic friction, static friction, bounciness
    "Wood": (0.45, 0.5, 0.05),
    "Brick": (0.6, 0.65, 0.02),
    "Ground": (0.6, 0.65, 0.0),
    "Default": (0.6, 0.6, 0.0),
}


def physic_material(hub_names, name):
    """The record a collider names, when the hub's table knows the material; else none (the default)."""
    if name not in hub_names:
        return ""
    return "PhysicMaterials/" + name


def write_physic_materials(resources, hub_names):
    for name, (dynamic, static, bounce) in PHYSIC_MATERIALS.items():
        if name in hub_names:
            write_json(os.path.join(resources, "PhysicMaterials", name + ".json"),
                       {"name": name, "dynamic_friction": dynamic, "static_friction": static, "bounciness": bounce})


def river_model(path):
    """The river's water: a ribbon along the river line at the water level, in world coordinates."""
    b = MeshBuilder(uv_scale=0.1)
    samples = RIVER.sample(6.0)
    last = samples[-1]
    samples.append((RIVER.points[-1][0], RIVER.points[-1][1], last[2], last[3]))
    half = 9.0
    edges = []
    for x, z, ux, uz in samples:
        nx, nz = -uz, ux
        edges.append((world_to_model((x + nx * half, WATER_LEVEL, z + nz * half)),
                      world_to_model((x - nx * half, WATER_LEVEL, z - nz * half))))
    for (l0, r0), (l1, r1) in zip(edges, edges[1:]):
        pts = [l0, r0, r1, l1]
        if _poly_normal(pts)[1] < 0:
            pts.reverse()
        b.polygon(pts)
    g = Glb()
    m = g.add_material("Water", color=(0.2, 0.34, 0.4, 1.0), roughness=0.1)
    g.add_node("River", mesh=g.add_mesh("River", [b.primitive(m)]))
    g.write(path)


def _poly_normal(p):
    ux, uy, uz = p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]
    vx, vy, vz = p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]
    return (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)


def write_models(resources, averages):
    models = {}
    for folder, makers in (("Town", wm.TOWN), ("Props", wm.PROPS), ("Nature", wm.NATURE)):
        os.makedirs(os.path.join(resources, "Models", folder), exist_ok=True)
        for make in makers:
            m = make()
            m.save(os.path.join(resources, "Models", folder, m.name + ".glb"), averages)
            models[m.name] = ("Models/%s/%s" % (folder, m.name), m)
    river_model(os.path.join(resources, "Models", "Nature", "River.glb"))
    return models


# --- the scene -----------------------------------------------------------------------------------------------------

class SceneBuilder:
    def __init__(self, hub_names):
        # one block of ids for each kind, the block's upper bound left out
        self.ids = {block: Ids("gen_world", first, end - 1) for block, (first, end) in ID_BLOCKS.items()}
        self.objects = []
        self.hub_names = hub_names

    def obj(self, block, name, parent, pos=(0, 0, 0), yaw=0.0, layer=0, rot=None, scale=None):
        oid = self.ids[block]()
        o = {"id": oid, "name": name}
        if layer:
            o["layer"] = layer
        if parent:
            o["parent"] = parent
        o["position"] = v3(*pos)
        r = rot if rot is not None else (0.0, yaw, 0.0)
        if any(abs(c) > 1e-9 for c in r):
            o["rotation"] = v3(*r)
        if scale is not None:
            o["scale"] = v3(*scale)
        o["components"] = []
        self.objects.append(o)
        return o

    def comp(self, block, o, kind, fields):
        cid = self.ids[block]()
        o["components"].append({"type": kind, "id": cid, "fields": fields})
        return cid

    def model(self, block, name, parent, models, model_name, pos, front_yaw, layer, materials=None, lod=None,
              colliders=True, shadows=True):
        path, m = models[model_name]
        o = self.obj(block, name, parent, pos, front_yaw + MODEL_FRONT_YAW, layer)
        keys = m.keys()
        mats = [wm.material_path((materials or {}).get(k, k)) for k in keys]
        self.comp(block, o, "MeshFilter", {"mesh": path + "#" + m.name})
        renderer = self.comp(block, o, "MeshRenderer", {"materials": mats, "shadow_casting": shadows,
                                                         "receive_shadows": True})
        if colliders:
            for center, size, material in m.colliders:
                self.comp(block, o, "BoxCollider", {"is_trigger": False,
                                                    "material": physic_material(self.hub_names, material),
                                                    "center": v3(*model_to_local(center)), "size": v3(*size)})
        if lod is not None:
            self.comp(block, o, "LODGroup", {"lods": [{"screen_relative_height": lod, "renderers": [renderer]}]})
        return o


# the town: model, name, x, z, the way its front faces (degrees; 0 is +z, 90 is +x), material changes
BUILDINGS = [
    ("Saloon", "Saloon", -18.0, 34.0, 90.0, None),
    ("Hotel", "Hotel", -18.0, 15.0, 90.0, None),
    ("General_Store", "General_Store", -17.0, -4.0, 90.0, None),
    ("House_B", "House_West_1", -13.5, -22.0, 90.0, {"Planks_Grey": "Planks_Blue"}),
    ("House_A", "House_West_2", -14.5, -38.0, 90.0, None),
    ("Sheriff_Office", "Sheriff_Office", 15.0, 30.0, -90.0, None),
    ("House_A", "House_East_1", 14.5, 11.0, -90.0, {"Planks_Grey": "Planks_Ochre"}),
    ("Barbershop", "Barbershop", 15.0, -6.0, -90.0, None),
    ("House_B", "House_East_2", 13.5, -22.0, -90.0, None),
    ("House_A", "House_East_3", 14.5, -38.0, -90.0, {"Planks_Grey": "Planks_Brown"}),
    ("Church", "Church", 0.0, 78.0, 180.0, None),
    ("Stable", "Stable", -28.0, -60.0, 90.0, None),
    ("Station", "Station", 26.0, -89.6, 180.0, None),
    ("Water_Tower", "Water_Tower", 50.0, -84.0, 0.0, None),
    ("House_B", "House_North_1", -32.0, 62.0, 135.0, {"Planks_Grey": "Planks_Green"}),
    ("House_A", "House_North_2", 30.0, 60.0, -135.0, None),
    ("House_A", "House_Back_1", -40.0, 10.0, 90.0, {"Planks_Grey": "Planks_Brown"}),
    ("House_B", "House_Back_2", 40.0, -8.0, -90.0, {"Planks_Grey": "Planks_Ochre"}),
]
BUILDING_MATERIAL = {"Sheriff_Office": "Wood"}

# men standing in the town: character template name, where, the way he faces, the height he stands at
MEN = [
    ("Gunslinger", (-2.6, 0.0, 27.5), 100.0),
    ("Sheriff", (3.4, 0.0, 22.0), -80.0),
    ("Townsman", (-5.6, 0.0, 15.5), 105.0),
    ("Rancher", (-3.0, 0.0, -12.0), 10.0),
    ("Townswoman", (-8.3, 0.25, -1.5), 100.0),
]

# the main camera until the camera rig places it: position and the point it looks at
CAMERA = ((4.5, 3.4, 11.0), (-10.0, 4.2, 32.0))
# views of the town for the loading pictures
LOADING_VIEWS = [
    ((9.0, 4.2, 6.0), (-12.0, 4.2, 34.0)),
    ((60.0, 30.0, -150.0), (0.0, 0.0, 0.0)),
    ((40.0, 4.0, -112.0), (20.0, 3.0, -86.0)),
    ((-4.0, 3.0, 52.0), (0.0, 6.0, 78.0)),
]


def look_rotation(eye, target):
    dx, dy, dz = target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return (pitch, yaw, 0.0)


def build_world(models, ground, hub_names, man_sources):
    s = SceneBuilder(hub_names)
    world = s.obj("world", "World", 0)
    root = world["id"]

    # terrain, water, sky and light
    terrain = s.obj("world", "Terrain", root, TERRAIN_CORNER, layer=LAYER_GROUND)
    layers = [{"texture": "Textures/Ground/Grass", "tile_size": 7}, {"texture": "Textures/Ground/Dirt", "tile_size": 6},
              {"texture": "Textures/Ground/Sand", "tile_size": 6}, {"texture": "Textures/Ground/Road", "tile_size": 5}]
    size = v3(TERRAIN_SIZE, TERRAIN_HEIGHT, TERRAIN_SIZE)
    s.comp("world", terrain, "Terrain", {"height_map": "Terrain/World_Height", "size": size,
                                         "control_map": "Terrain/World_Control", "layers": layers,
                                         "tile_resolution": 33})
    s.comp("world", terrain, "HeightFieldCollider", {"is_trigger": False,
                                                     "material": physic_material(hub_names, "Ground"),
                                                     "height_map": "Terrain/World_Height", "size": size})
    river = s.obj("world", "River", root)
    s.comp("world", river, "MeshFilter", {"mesh": "Models/Nature/River#River"})
    s.comp("world", river, "MeshRenderer", {"materials": [wm.material_path("Water")], "shadow_casting": False,
                                            "receive_shadows": True})
    sun = s.obj("world", "Sun", root, (0, 80, 0), rot=(42.0, -62.0, 0.0))
    s.comp("world", sun, "Light", {"type": 1, "color": colour(1.0, 0.94, 0.82), "intensity": 1.15, "shadows": 2,
                                   "shadow_strength": 0.8, "shadow_bias": 0.05})
    sky = s.obj("world", "Sky", root)
    s.comp("world", sky, "Sky", {"top_color": colour(0.22, 0.42, 0.72), "horizon_color": colour(0.86, 0.82, 0.72),
                                 "ground_color": colour(0.48, 0.40, 0.32), "sun": sun["id"], "sun_size": 2.5})
    s.comp("world", sky, "SceneLighting", {
        "ambient_mode": 1, "ambient_sky_color": colour(0.56, 0.62, 0.74),
        "ambient_equator_color": colour(0.58, 0.52, 0.44), "ambient_ground_color": colour(0.36, 0.30, 0.24),
        "ambient_intensity": 1.0, "fog": True, "fog_color": colour(0.84, 0.80, 0.72), "fog_mode": 1,
        "fog_density": 0.002, "fog_start": 220.0, "fog_end": 1100.0})

    # the town
    town = s.obj("town", "Town", root)
    for model_name, name, x, z, facing, materials in BUILDINGS:
        s.model("town", name, town["id"], models, model_name, (x, ground.height(x, z), z), facing, LAYER_BUILDINGS,
                materials)

    props = s.obj("props", "Props", root)
    place_props(s, props["id"], models, ground)
    nature = s.obj("nature", "Nature", root)
    place_nature(s, nature["id"], models, ground)
    men = s.obj("men", "Men", root)
    place_men(s, men["id"], man_sources)
    return s.objects


def place_props(s, parent, models, ground):
    def put(model, name, x, z, facing, y=None, lod=0.012):
        s.model("props", name, parent, models, model, (x, ground.height(x, z) if y is None else y, z), facing,
                LAYER_DEFAULT, lod=lod)

    # street lanterns on both sides, their lamps over the street
    for z in (-44.0, -24.0, -4.0, 16.0, 36.0, 52.0):
        put("Lantern", "Lantern", -6.9, z + 6.0, 90.0, lod=0.008)
        put("Lantern", "Lantern", 6.9, z, -90.0, lod=0.008)
    # hitching rails and troughs before the saloon, hotel, store and sheriff's office
    for x, z, side in ((-5.4, 31.0, 1), (-5.4, 19.0, 1), (-5.4, -8.0, 1), (5.4, 34.0, -1)):
        put("Hitching_Rail", "Hitching_Rail", x, z, 0.0)
        put("Trough", "Trough", x, z + 3.2 * side, 0.0)
    # goods before the store and on the station's platform, barrels by the saloon
    for i, (x, z) in enumerate(((-8.6, -9.5), (-8.1, -10.4), (-9.0, 1.5), (-6.9, 41.5), (-7.6, 42.1))):
        put("Barrel", "Barrel", x, z, 0.0, y=0.25 if x < -7.0 else None)
    for x, z in ((-8.4, 2.6), (-8.6, 3.6)):
        put("Crate", "Crate", x, z, 15.0, y=0.25)
    for x, z in ((18.0, -95.5), (19.0, -95.8), (34.0, -95.4)):
        put("Crate", "Crate", x, z, 5.0, y=0.45)
    put("Barrel", "Barrel", 33.0, -95.0, 0.0, y=0.45)
    # the railway: track along x, a buffer stop at its western end
    x = RAIL_X0 + wm.TRACK_LENGTH / 2 + 2.0
    while x - wm.TRACK_LENGTH / 2 < RAIL_X1:
        put("Rail_Track", "Rail_Track", x, RAIL_Z, 0.0, y=0.0, lod=0.004)
        x += wm.TRACK_LENGTH
    put("Buffer_Stop", "Buffer_Stop", RAIL_X0 + 1.0, RAIL_Z, 90.0, y=0.0)
    # the stable's corral, west of it, with hay
    x0, x1, z0, z1 = -62.0, -38.0, -72.0, -48.0
    for i in range(8):
        put("Fence", "Fence", x0 + 1.5 + 3.0 * i, z0, 0.0)
        put("Fence", "Fence", x0 + 1.5 + 3.0 * i, z1, 0.0)
        put("Fence", "Fence", x0, z0 + 1.5 + 3.0 * i, 90.0)
        if i not in (3, 4):
            put("Fence", "Fence", x1, z0 + 1.5 + 3.0 * i, 90.0)
    for x, z, f in ((-50.0, -55.0, 20.0), (-52.5, -58.0, 80.0), (-44.0, -66.0, 0.0), (-22.0, -51.0, 90.0)):
        put("Hay_Bale", "Hay_Bale", x, z, f)
    # yards of the houses behind the street
    for x, z, f in ((-44.0, 20.0, 90.0), (-44.0, 0.0, 90.0), (44.0, 2.0, 90.0), (44.0, -18.0, 90.0),
                    (-27.0, 72.0, 45.0), (25.0, 70.0, -45.0)):
        for k in (-1, 0, 1):
            dx, dz = math.sin(math.radians(f)) * 3.0 * k, math.cos(math.radians(f)) * 3.0 * k
            put("Fence", "Fence", x + dx, z + dz, f + 90.0)


def _clear_of_town(x, z, margin):
    return (_rect_distance(x, z, TOWN_RECT) > margin and _road_distance(x, z)[0] > 6.0 and
            not (abs(z - RAIL_Z) < 12.0 and x > RAIL_X0 - 10.0))


def place_nature(s, parent, models, ground):
    placed = []

    def free(x, z, r):
        return all((x - px) ** 2 + (z - pz) ** 2 > (r + pr) ** 2 for px, pz, pr in placed)

    def scatter(model, count, seed, accept, radius, lod, sink=0.15, tries=40):
        n = 0
        for k in range(count * tries):
            if n >= count:
                break
            x = -380.0 + 760.0 * hash01(k, 1, seed)
            z = -380.0 + 760.0 * hash01(k, 2, seed)
            if not free(x, z, radius) or not accept(x, z):
                continue
            placed.append((x, z, radius))
            yaw = 360.0 * hash01(k, 3, seed)
            scale = 0.8 + 0.45 * hash01(k, 4, seed)
            o = s.model("nature", model, parent, models, model, (x, ground.height(x, z) - sink, z), yaw, LAYER_DEFAULT,
                        lod=lod, colliders=model not in ("Bush", "Cactus_Barrel"))
            o["scale"] = v3(scale, scale, scale)
            n += 1

    d_river = RIVER.distance
    scatter("Tree_Cottonwood", 55, 301,
            lambda x, z: 9.0 < d_river(x, z) < 34.0 and _clear_of_town(x, z, 8.0) and ground.slope(x, z) < 0.3,
            4.5, 0.01)
    scatter("Tree_Pine", 60, 302, lambda x, z: ground.height(x, z) > 14.0 and ground.slope(x, z) < 0.55, 3.5, 0.01)
    scatter("Tree_Dead", 14, 303, lambda x, z: _clear_of_town(x, z, 25.0) and d_river(x, z) > 30.0 and
            ground.slope(x, z) < 0.3, 3.0, 0.01)
    scatter("Rock_Spire", 10, 304, lambda x, z: _clear_of_town(x, z, 60.0) and d_river(x, z) > 20.0 and
            ground.slope(x, z) < 0.35, 6.0, 0.006, sink=0.3)
    scatter("Rock_Boulder", 45, 305, lambda x, z: _clear_of_town(x, z, 15.0) and d_river(x, z) > 12.0, 3.0, 0.01,
            sink=0.35)
    scatter("Rock_Slab", 22, 306, lambda x, z: _clear_of_town(x, z, 15.0) and d_river(x, z) > 12.0 and
            ground.slope(x, z) < 0.5, 4.0, 0.01, sink=0.3)
    scatter("Cactus_Saguaro", 40, 307, lambda x, z: _clear_of_town(x, z, 12.0) and d_river(x, z) > 55.0 and
            ground.height(x, z) < 10.0 and ground.slope(x, z) < 0.3, 3.0, 0.008)
    scatter("Cactus_Barrel", 30, 308, lambda x, z: _clear_of_town(x, z, 6.0) and d_river(x, z) > 40.0 and
            ground.slope(x, z) < 0.4, 1.5, 0.01, sink=0.05)
    scatter("Bush", 70, 309, lambda x, z: _clear_of_town(x, z, 4.0) and d_river(x, z) > 8.0 and
            ground.slope(x, z) < 0.5, 2.0, 0.012, sink=0.1)
    # a few trees in the town, by the church and behind the saloon
    for x, z, model in ((-12.0, 72.0, "Tree_Cottonwood"), (12.0, 86.0, "Tree_Cottonwood"),
                        (-34.0, 40.0, "Tree_Cottonwood"), (34.0, 24.0, "Tree_Dead"), (-36.0, -24.0, "Tree_Cottonwood")):
        s.model("nature", model, parent, models, model, (x, ground.height(x, z) - 0.15, z), 37.0 * x, LAYER_DEFAULT,
                lod=0.01)


# --- men from the character templates ------------------------------------------------------------------------------

# fields that hold object or component ids, by component type (a component type missing here stops the generator:
# its references would point at the wrong objects once the copy's ids are moved)
REFERENCE_FIELDS = {
    "SC_Man": ["controller.water_object", "controller.hit_collider", "controller.collider", "controller.player_trigger",
               "controller.controller", "controller.shot_point", "controller.text_name", "body.bones_poses[]",
               "target_bone"],
    "SC_Body": ["animator", "ragdoll", "collider_spine", "sockets.hairs", "sockets.hairs_hat", "sockets.beards",
                "sockets.reins_L", "sockets.reins_R", "sockets.weapon", "sockets.weapon_idle[]",
                "sockets.weapon_aim[]", "renderers[]", "bones[]", "foot_triggers[]", "root_bone", "aim_point"],
    "SC_Ragdoll": ["bones[].transform"],
    "SC_Animator": ["man"],
    "SkinnedMeshRenderer": ["bones[]", "root_bone"],
    "LODGroup": ["lods[].renderers[]"],
    "Rigidbody": [], "CapsuleCollider": [], "SphereCollider": [], "BoxCollider": [], "Animator": [],
    "SC_Bones_Pose": [], "MeshFilter": [], "MeshRenderer": [], "NetworkView": [],
    # the man's hit sensor binds no events
    "SC_Trigger": [],
}


def _remap(value, path, offset):
    """Moves the ids at `path` (dotted, [] for every element of a list) inside value."""
    head, _, rest = path.partition(".")
    if head.endswith("[]"):
        items = value.get(head[:-2]) if isinstance(value, dict) else None
        if not isinstance(items, list):
            return
        for i, item in enumerate(items):
            if rest:
                _remap(item, rest, offset)
            elif isinstance(item, int) and item != 0:
                items[i] = item + offset
        return
    if not isinstance(value, dict) or head not in value:
        return
    if rest:
        _remap(value[head], rest, offset)
    elif isinstance(value[head], int) and not isinstance(value[head], bool) and value[head] != 0:
        value[head] += offset


def load_man_sources(resources, hub):
    """For each man to place: his character template, the man template file of its catalogue entry."""
    with open(os.path.join(resources, "SO_Library.json")) as f:
        library = json.load(f)
    men = library["collections"][3]["objects"]
    characters = {c["name"]: c for c in hub.get("unit", {}).get("characters", [])}
    sources = []
    for name, pos, facing in MEN:
        if name not in characters:
            print("gen_world: no character template '%s' in the hub; that man is left out" % name)
            continue
        c = characters[name]
        entry = men[c["index"]] if 0 <= c["index"] < len(men) else men[0]
        gender = entry.get("type", 0)
        path = entry["prefab_resources"][min(gender, len(entry["prefab_resources"]) - 1)]["path"]
        with open(os.path.join(resources, path + ".json")) as f:
            template = json.load(f)
        sources.append((name, c, template, pos, facing))
    return sources


def _first(values, k=0):
    values = [v for v in values if v > 0] or [0]
    return values[k % len(values)]


def place_men(s, parent, sources):
    for k, (name, character, template, pos, facing) in enumerate(sources):
        base = ID_BLOCKS["men"][0] + 1 + k * MAN_ID_STRIDE
        objects = json.loads(json.dumps(template["objects"]))
        top = max([o["id"] for o in objects] + [c["id"] for o in objects for c in o.get("components", [])])
        if top >= MAN_ID_STRIDE or base + MAN_ID_STRIDE > ID_BLOCKS["men"][1]:
            sys.exit("gen_world: the man template's ids do not fit the men's id block")
        for o in objects:
            o["id"] += base
            if o.get("parent"):
                o["parent"] += base
            for c in o.get("components", []):
                c["id"] += base
                if c["type"] not in REFERENCE_FIELDS:
                    sys.exit("gen_world: the man template has a component '%s' whose references are not known"
                             % c["type"])
                for field in REFERENCE_FIELDS[c["type"]]:
                    _remap(c.get("fields", {}), field, base)
        root = objects[0]
        root["name"] = name
        root["parent"] = parent
        root["position"] = v3(*pos)
        root["rotation"] = v3(0.0, facing, 0.0)
        man = next(c for c in root["components"] if c["type"] == "SC_Man")
        clothes, face = character.get("clothes", {}), character.get("face", {})
        body = man["fields"].setdefault("body", {})
        body["clothes"] = [_first(clothes.get(slot, []), k) for slot in ("shirts", "pants", "shoes", "hats", "ties")]
        body["face"] = {"hairs": _first(face.get("hairs", []), k), "beard": _first(face.get("beards", []), k),
                        "color_hairs": (face.get("color_hairs") or [0])[k % len(face.get("color_hairs") or [0])]}
        man["fields"]["money"] = character.get("money", 0)
        man["fields"]["accuracy"] = character.get("accuracy", 100)
        s.objects.extend(objects)


# --- the world scene -----------------------------------------------------------------------------------------------

# objects the world generator replaced: the flat ground box and the first light of the hand-made scene
SUPERSEDED = {("Ground", 27), ("Directional Light", 25)}


def merge_into_scene(scene, world_objects, camera):
    objects = scene["objects"]
    parents = {o["id"]: o.get("parent", 0) for o in objects}

    def under_world(o):
        i = o["id"]
        seen = 0
        while i:
            if parents.get(i, 0) == 0:
                return any(r["id"] == i and r["name"] == "World" for r in objects)
            i = parents[i]
            seen += 1
            if seen > 64:
                return False
        return False

    kept = [o for o in objects if not under_world(o) and (o["name"], o["id"]) not in SUPERSEDED]
    taken = {o["id"] for o in kept} | {c["id"] for o in kept for c in o.get("components", [])}
    for o in world_objects:
        for i in [o["id"]] + [c["id"] for c in o.get("components", [])]:
            if i in taken:
                sys.exit("gen_world: id %d is used outside the World root" % i)
    for o in kept:
        if o.get("tag") == "MainCamera":
            eye, target = camera
            o["position"] = v3(*eye)
            o["rotation"] = v3(*look_rotation(eye, target))
    scene["objects"] = kept + world_objects
    return scene


def hub_of(scene):
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "Game":
                return c.setdefault("fields", {})
    sys.exit("gen_world: the world scene has no Game component")


def loading_pictures(resources):
    folder = os.path.join(resources, "Sprites", "Loading")
    if not os.path.isdir(folder):
        return []
    names = sorted(n[:-4] for n in os.listdir(folder) if n.endswith(".png"))
    return ["Sprites/Loading/" + n for n in names]


def update_loading_scene(path, pictures):
    with open(path) as f:
        scene = json.load(f)
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "SceneLoader":
                c.setdefault("fields", {})["loadingSprites"] = pictures
    write_json(path, scene)


NAV_BAKE = {
    # an agent of a man's size; half-metre cells and 64 m tiles: coarse enough for an 800 m world
    "settings": {"agent_radius": 0.4, "agent_height": 1.8, "agent_climb": 0.45, "agent_slope": 40.0,
                 "cell_size": 0.5, "cell_height": 0.2, "tile_size": 128, "min_region_area": 8.0},
    "layer_mask": NAV_LAYER_MASK,
}


def view_scene(content, out, view):
    """A copy of the world scene seen from a loading view, with nobody spawned, for a picture. The main camera stands
    on its own at the view: the camera rig that would carry and turn it and the HUD over the screen are left out."""
    with open(os.path.join(content, "Scenes", "SC_World_Map_01.json")) as f:
        scene = json.load(f)
    eye, target = LOADING_VIEWS[view]
    objects = scene["objects"]
    parents = {o["id"]: o.get("parent", 0) for o in objects}

    def root_of(i):
        for _ in range(64):
            if parents.get(i, 0) == 0:
                return i
            i = parents[i]
        return i

    left_out = {o["id"] for o in objects if parents.get(o["id"], 0) == 0 and
                any(c.get("type") in ("SC_Camera", "SC_Input") for c in o.get("components", []))}
    kept = []
    for o in objects:
        if o.get("tag") == "MainCamera":
            o["parent"] = 0
            o["position"] = v3(*eye)
            o["rotation"] = v3(*look_rotation(eye, target))
        elif root_of(o["id"]) in left_out:
            continue
        for c in o.get("components", []):
            if c.get("type") == "Player":
                c["fields"]["spawn_player"] = False
        kept.append(o)
    scene["objects"] = kept
    write_json(os.path.join(out, "Scenes", "SC_World_Map_01.json"), scene)


def main(argv):
    repository_content = os.path.join(HERE, "..", "..", "content")
    if len(argv) >= 3 and argv[0] == "--view":
        view_scene(repository_content, argv[2], int(argv[1]))
        return
    if argv and argv[0] == "--loading-scene":
        update_loading_scene(os.path.join(repository_content, "Scenes", "SC_Loading.json"),
                             loading_pictures(os.path.join(repository_content, "Resources")))
        return
    content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
    resources = os.path.join(content, "Resources")
    scene_path = os.path.join(content, "Scenes", "SC_World_Map_01.json")
    with open(scene_path) as f:
        scene = json.load(f)
    hub = hub_of(scene)
    hub_names = set(hub.get("physics", {}).get("physic_materials", []))

    averages = write_textures(resources)
    write_materials(resources)
    write_physic_materials(resources, hub_names)
    models = write_models(resources, averages)
    os.makedirs(os.path.join(resources, "Terrain"), exist_ok=True)
    ground = Ground()
    ground.write(os.path.join(resources, "Terrain", "World_Height.png"))
    write_control(ground, os.path.join(resources, "Terrain", "World_Control.png"))

    world = build_world(models, ground, hub_names, load_man_sources(resources, hub))
    write_json(scene_path, merge_into_scene(scene, world, CAMERA))
    update_loading_scene(os.path.join(content, "Scenes", "SC_Loading.json"), loading_pictures(resources))
    write_json(os.path.join(content, "NavMeshes", "SC_World_Map_01.bake.json"), NAV_BAKE)
    print("world ok: %d objects under World, %d models" % (len(world), len(models)))


if __name__ == "__main__":
    main(sys.argv[1:])
