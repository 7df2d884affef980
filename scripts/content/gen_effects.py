#!/usr/bin/env python3
"""The pooled effects: the particle table, the object pool's template with bullet holes and grass, and the grass
streamed around the town.

What it writes (under the content folder, content/ of this repository unless given):
  Resources/Textures/Effects/Particle_Soft.png   a soft round dot that every particle draws with (and its settings)
  Resources/Materials/Effects/*.json             the particle materials: alpha blended (dust, blood, shells) and
                                                 additive (flashes, sparks, trails)
  Resources/Models/Effects/Decals.glb            the bullet holes: dark flat quads whose face looks along -z, so
                                                 that turning the back axis onto a hit normal lays them on the wall
  Resources/Models/Effects/Grass.glb             four grass tufts (crossed blades) and their LOD cards (one flat
                                                 fan of blades whose face looks along +z, turned to the camera)
  Resources/Prefabs/Effects/*.json               one template per particle kind
  Resources/Prefabs/Pool/*.json                  the pooled objects: bullet holes and grass, full and LOD
  Resources/Pool.json                            the object pool's template "Pool": its pools in EnumObjectPool
                                                 order (de_concrete 0 ... de_glass 4, grass_01..04 5-8, their LODs
                                                 9-12, de_ground 13) and the placement set 0 "Grass"
  Scenes/SC_World_Map_01.json                    at the scene's root: "Particles" (the particle table, positions by
                                                 EnumParticle: impacts 0-6 and 15-16, muzzle flashes 7-8, steps 9-10,
                                                 water 11, shells 12-14 and the trail 24 emitting, 17-23 empty),
                                                 "Pool" (the same pool as the template) and "Grass_Points" (an
                                                 SC_Pool_Object_Points feeding set 0 with tufts around the town)

Object and component ids in the scene are fixed in the block 23000-23999, so a second run changes nothing.
Run after gen_world.py (its ground and town layout place the grass) and gen_hud.py:
    python3 scripts/content/gen_effects.py [path/to/content]
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import glb  # noqa: E402
import png  # noqa: E402
from world_block import v3  # noqa: E402

ID_FIRST, ID_LAST = 23000, 23999

# engine enumerations as the data holds them
WORLD_SPACE, LOCAL_SPACE = 1, 0
SHAPE_SPHERE, SHAPE_HEMISPHERE, SHAPE_CONE = 0, 1, 2
BILLBOARD, STRETCH = 0, 1

SOFT_TEXTURE = "Textures/Effects/Particle_Soft"
MAT_BLEND = "Materials/Effects/Particle_Blend"
MAT_ADD = "Materials/Effects/Particle_Add"

# the grass set: full tufts within q * 40, LOD cards to q * 100, candidates within q * 180 (q is 2/3 at "High":
# 27, 67 and 120 units)
GRASS_DISTANCE, GRASS_DISTANCE_LOD, GRASS_FIND = 100, 40, 180
GRASS_COUNT = 4000
GRASS_SEED = 2301


def colour(r, g, b, a=1.0):
    return {"r": round(r, 4), "g": round(g, 4), "b": round(b, 4), "a": round(a, 4)}


def mm(a, b=None):
    return {"min": a, "max": a if b is None else b}


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(value, indent=4) + "\n")


def hash01(*values):
    """A deterministic number in [0, 1) from integers."""
    h = 2166136261
    for v in values:
        h = ((h ^ (v & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
        h ^= h >> 13
        h = (h * 0x5BD1E995) & 0xFFFFFFFF
        h ^= h >> 15
    return h / 4294967296.0


# --- texture and materials -------------------------------------------------------------------------------------------

def write_texture(resources):
    size = 32
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            d = math.hypot((i + 0.5) / size * 2 - 1, (j + 0.5) / size * 2 - 1)
            a = max(0.0, 1.0 - d) ** 1.6
            row.extend((255, 255, 255, int(round(255 * a))))
        rows.append(row)
    base = os.path.join(resources, "Textures", "Effects")
    os.makedirs(base, exist_ok=True)
    png.write_png(os.path.join(base, "Particle_Soft.png"), size, size, rows, channels=4)
    write_json(os.path.join(base, "Particle_Soft.json"), {"wrap_mode": "Clamp", "filter_mode": "Bilinear",
                                                           "mipmaps": True})


def write_materials(resources):
    for path, keywords in ((MAT_BLEND, []), (MAT_ADD, ["_ADDITIVE_ON"])):
        write_json(os.path.join(resources, path + ".json"), {
            "shader": "Particles/Standard Unlit",
            "properties": {"_Color": colour(1, 1, 1, 1), "_MainTex_ST": {"x": 1, "y": 1, "z": 0, "w": 0}},
            "keywords": keywords, "textures": {"_MainTex": SOFT_TEXTURE}})


# --- models ----------------------------------------------------------------------------------------------------------

DECALS = [
    # node, colour, radius
    ("Decal_Concrete", (0.09, 0.085, 0.08, 1), 0.06),
    ("Decal_Brick", (0.12, 0.06, 0.05, 1), 0.06),
    ("Decal_Metall", (0.07, 0.07, 0.075, 1), 0.045),
    ("Decal_Wood", (0.1, 0.065, 0.035, 1), 0.055),
    ("Decal_Glass", (0.55, 0.6, 0.62, 1), 0.09),
    ("Decal_Ground", (0.14, 0.1, 0.07, 1), 0.09),
]

GRASS = [
    # node, colour, height, blades
    ("Grass_01", (0.46, 0.47, 0.2, 1), 0.75, 14),
    ("Grass_02", (0.62, 0.55, 0.3, 1), 0.6, 12),
    ("Grass_03", (0.38, 0.42, 0.17, 1), 0.9, 16),
    ("Grass_04", (0.7, 0.6, 0.34, 1), 0.5, 12),
]


def _two_sided_triangle(b, a, c, d, normal=(0.0, 1.0, 0.0)):
    """A triangle seen from both sides, lit like the ground it grows from."""
    for points in ((a, c, d), (a, d, c)):
        first = [b._vertex(p, normal, (0.5, 0.5)) for p in points]
        b.indices.extend(first)


def write_models(resources):
    folder = os.path.join(resources, "Models", "Effects")
    os.makedirs(folder, exist_ok=True)

    g = glb.Glb()
    for name, col, radius in DECALS:
        b = glb.MeshBuilder()
        # an octagon facing -z: clockwise as seen from +z
        points = [(radius * math.cos(-k * math.pi / 4), radius * math.sin(-k * math.pi / 4), 0.0) for k in range(8)]
        b.polygon(points)
        material = g.add_material(name, color=col, roughness=1.0)
        g.add_node(name, mesh=g.add_mesh(name, [b.primitive(material)]))
    g.write(os.path.join(folder, "Decals.glb"))

    g = glb.Glb()
    for k, (name, col, height, blades) in enumerate(GRASS):
        material = g.add_material(name, color=col, roughness=1.0)
        full, card = glb.MeshBuilder(), glb.MeshBuilder()
        for i in range(blades):
            yaw = 2 * math.pi * hash01(k, i, 1)
            lean = 0.15 + 0.25 * hash01(k, i, 2)
            h = height * (0.6 + 0.5 * hash01(k, i, 3))
            r = 0.22 * hash01(k, i, 4)
            w = 0.04 + 0.025 * hash01(k, i, 5)
            bx, bz = r * math.cos(yaw), r * math.sin(yaw)
            dx, dz = math.cos(yaw + math.pi / 2) * w, math.sin(yaw + math.pi / 2) * w
            tip = (bx + math.cos(yaw) * lean * h, h, bz + math.sin(yaw) * lean * h)
            _two_sided_triangle(full, (bx - dx, 0.0, bz - dz), (bx + dx, 0.0, bz + dz), tip)
            # the card: the same blades spread flat in the x-y plane
            cx = (i - (blades - 1) / 2) * 0.035
            tilt = (hash01(k, i, 6) - 0.5) * 0.5 * h
            _two_sided_triangle(card, (cx - w, 0.0, 0.0), (cx + w, 0.0, 0.0), (cx + tilt, h, 0.0),
                                normal=(0.0, 0.6, 0.8))
        g.add_node(name, mesh=g.add_mesh(name, [full.primitive(material)]))
        g.add_node(name + "_LOD", mesh=g.add_mesh(name + "_LOD", [card.primitive(material)]))
    g.write(os.path.join(folder, "Grass.glb"))


# --- pooled objects --------------------------------------------------------------------------------------------------

def mesh_template(name, model, node, shadows):
    return {"objects": [{"id": 1, "name": name, "components": [
        {"type": "MeshFilter", "id": 2, "fields": {"mesh": "Models/Effects/%s#%s" % (model, node)}},
        {"type": "MeshRenderer", "id": 3, "fields": {"materials": [], "shadow_casting": shadows,
                                                      "receive_shadows": True}}]}]}


DECAL_POOLS = {0: "Decal_Concrete", 1: "Decal_Brick", 2: "Decal_Metall", 3: "Decal_Wood", 4: "Decal_Glass",
               13: "Decal_Ground"}
# bullet holes stay 30 s; the oldest of 64 is the next one taken
DECAL_MAX, DECAL_LIFE = 64, 30
# enough grass objects for every placement within the candidate search at full quality
GRASS_MAX = 2000


def write_pooled(resources):
    folder = os.path.join(resources, "Prefabs", "Pool")
    for node in DECAL_POOLS.values():
        write_json(os.path.join(folder, node + ".json"), mesh_template(node, "Decals", node, False))
    for name, *_ in GRASS:
        write_json(os.path.join(folder, name + ".json"), mesh_template(name, "Grass", name, False))
        write_json(os.path.join(folder, name + "_LOD.json"), mesh_template(name + "_LOD", "Grass", name + "_LOD",
                                                                           False))


def pool_fields():
    pools = []
    for index in range(14):
        if index in DECAL_POOLS:
            name, max_count, life = DECAL_POOLS[index], DECAL_MAX, DECAL_LIFE
        elif 5 <= index <= 8:
            name, max_count, life = GRASS[index - 5][0], GRASS_MAX, 0
        else:
            name, max_count, life = GRASS[index - 9][0] + "_LOD", GRASS_MAX, 0
        pools.append({"name": name, "max_count": max_count, "life_time": life,
                      "prefab_references": ["Prefabs/Pool/" + name]})
    grass = {"name": "Grass", "distance": GRASS_DISTANCE, "distance_LOD": GRASS_DISTANCE_LOD,
             "find_distance": GRASS_FIND, "count": GRASS_COUNT, "quality_level": 0,
             "objects": [{"pool": 5 + k, "pool_LOD": 9 + k, "billboard": True} for k in range(len(GRASS))]}
    return {"pools": pools, "objects": [grass]}


# --- particles -------------------------------------------------------------------------------------------------------

def system(lifetime, speed, size, col, end_alpha=0.0, end_col=None, count=(8, 12), angle=30.0, radius=0.02,
           gravity=0.0, space=WORLD_SPACE, duration=1.0, max_particles=100, shape=SHAPE_CONE, rate=0.0,
           play=True, size3d=None):
    # the colour over life multiplies the start colour: toward end_col (when given) and end_alpha
    end = [e / max(c, 1e-3) for e, c in zip(end_col, col)] if end_col is not None else [1.0, 1.0, 1.0]
    main = {"duration": duration, "loop": False, "start_lifetime": mm(*lifetime), "start_speed": mm(*speed),
            "start_size": mm(*size), "start_rotation": mm(0, 360), "start_color": mm(colour(*col)),
            "gravity_modifier": mm(gravity), "simulation_space": space, "play_on_awake": play,
            "max_particles": max_particles}
    if size3d is not None:
        main["start_size_3d"] = True
        main["start_size_x"], main["start_size_y"], main["start_size_z"] = (mm(*s) for s in size3d)
    return {"main": main,
            "emission": {"enabled": True, "rate_over_time": mm(rate),
                         "bursts": [{"time": 0.0, "count": mm(*count), "cycles": 1, "repeat_interval": 0.01,
                                     "probability": 1.0}] if count else []},
            "shape": {"enabled": True, "shape_type": shape, "angle": angle, "radius": radius,
                      "radius_thickness": 1.0},
            "color_over_lifetime": {"enabled": True, "start": colour(1, 1, 1, 1),
                                    "end": colour(end[0], end[1], end[2], end_alpha)}}


# the impact's own sound source: the hub plays the hit surface's clips on it, heard in 3D up to 60 units
IMPACT_SOUND = {"play_on_awake": False, "spatial_blend": 1.0, "min_distance": 2.0, "max_distance": 60.0,
                "rolloff_mode": 1, "doppler_level": 0.0}


def effect_template(name, layers, material=MAT_BLEND, mode=BILLBOARD, velocity_scale=0.0, length_scale=2.0,
                    budget=None, sound=False):
    """A root with the marker (and the sound source of an impact) and one particle system per layer (the first on
    the root, the others as children)."""
    objects, next_id = [], 1
    for i, fields in enumerate(layers):
        oid = next_id
        components = [{"type": "ParticleSystem", "id": oid + 1, "fields": fields},
                      {"type": "ParticleSystemRenderer", "id": oid + 2,
                       "fields": {"materials": [material], "shadow_casting": False, "receive_shadows": False,
                                  "render_mode": mode, "velocity_scale": velocity_scale,
                                  "length_scale": length_scale}}]
        if i == 0:
            components.append({"type": "SC_Particle", "id": oid + 3, "fields": {}})
            if sound:
                components.append({"type": "AudioSource", "id": oid + 5, "fields": IMPACT_SOUND})
        if budget is not None:
            components.append({"type": "SC_Particles", "id": oid + 4, "fields": {"min_particles": budget}})
        objects.append({"id": oid, "name": name if i == 0 else "%s_%d" % (name, i), "parent": 0 if i == 0 else 1,
                        "components": components})
        next_id += 10
    return {"objects": objects}


def impact(dust, bits, bits_gravity=1.0, dust_size=(0.25, 0.55)):
    """A puff of dust off the surface and a spray of chips falling back."""
    return [system((0.5, 1.0), (0.3, 1.2), dust_size, dust, count=(6, 10), angle=40.0, gravity=-0.05),
            system((0.35, 0.7), (2.0, 4.5), (0.03, 0.06), bits, end_alpha=0.6, count=(6, 10), angle=45.0,
                   gravity=bits_gravity)]


# kind index: (template name, layers, options); pooled unless "emit"
PARTICLES = {
    0: ("Impact_Concrete", impact((0.55, 0.53, 0.5, 0.85), (0.4, 0.39, 0.37, 1)), {}),
    1: ("Impact_Brick", impact((0.6, 0.38, 0.3, 0.85), (0.5, 0.24, 0.18, 1)), {}),
    2: ("Impact_Metall", [system((0.12, 0.3), (3.0, 7.0), (0.02, 0.035), (1.0, 0.8, 0.35, 1), count=(8, 14),
                                 angle=50.0, gravity=1.0, end_col=(1.0, 0.35, 0.05))], {"material": MAT_ADD,
                                                                                        "mode": STRETCH,
                                                                                        "velocity_scale": 0.03,
                                                                                        "length_scale": 1.0}),
    3: ("Impact_Wood", impact((0.58, 0.47, 0.32, 0.7), (0.45, 0.3, 0.16, 1)), {}),
    4: ("Impact_Glass", impact((0.85, 0.9, 0.92, 0.45), (0.8, 0.88, 0.92, 1), dust_size=(0.06, 0.14)), {}),
    5: ("Impact_Grass", impact((0.55, 0.52, 0.3, 0.55), (0.4, 0.45, 0.18, 1)), {}),
    6: ("Impact_Blood", [system((0.3, 0.6), (1.0, 3.0), (0.05, 0.12), (0.45, 0.02, 0.02, 0.95), end_alpha=0.3,
                                count=(8, 14), angle=35.0, gravity=1.0),
                         system((0.3, 0.5), (0.2, 0.6), (0.15, 0.3), (0.35, 0.02, 0.02, 0.6), count=(2, 3),
                                angle=20.0)], {}),
    7: ("Muzzle_Pistol", [system((0.04, 0.07), (0.5, 1.0), (0.3, 0.42), (1.0, 0.75, 0.35, 1), count=(1, 2),
                                 angle=5.0, radius=0.005, space=LOCAL_SPACE, end_col=(1.0, 0.45, 0.1)),
                          system((0.05, 0.08), (3.0, 6.0), (0.07, 0.14), (1.0, 0.7, 0.3, 1), count=(4, 6),
                                 angle=12.0, radius=0.005, space=LOCAL_SPACE, end_col=(1.0, 0.3, 0.05))],
        {"material": MAT_ADD, "life_time": 0.2}),
    8: ("Muzzle_Rifle", [system((0.05, 0.08), (0.5, 1.0), (0.38, 0.52), (1.0, 0.75, 0.35, 1), count=(1, 2),
                                angle=5.0, radius=0.005, space=LOCAL_SPACE, end_col=(1.0, 0.45, 0.1)),
                         system((0.06, 0.1), (4.0, 8.0), (0.09, 0.18), (1.0, 0.7, 0.3, 1), count=(5, 8),
                                angle=10.0, radius=0.005, space=LOCAL_SPACE, end_col=(1.0, 0.3, 0.05))],
        {"material": MAT_ADD, "life_time": 0.2}),
    9: ("Step_Man", [system((0.5, 0.9), (0.2, 0.5), (0.12, 0.22), (0.62, 0.55, 0.42, 0.35), count=(2, 4),
                            angle=60.0, radius=0.08, gravity=-0.02)], {}),
    10: ("Step_Horse", [system((0.6, 1.1), (0.3, 0.7), (0.2, 0.4), (0.62, 0.55, 0.42, 0.45), count=(4, 7),
                               angle=60.0, radius=0.12, gravity=-0.02)], {"life_time": 1.2}),
    11: ("Impact_Water", [system((0.4, 0.8), (1.5, 3.5), (0.05, 0.12), (0.8, 0.88, 0.95, 0.8), count=(10, 16),
                                 angle=20.0, gravity=1.0),
                          system((0.4, 0.7), (0.2, 0.6), (0.25, 0.45), (0.9, 0.95, 1.0, 0.4), count=(2, 3),
                                 angle=40.0)], {}),
    # spent shells: one shared system each, every shell emitted with its own velocity (brass and a red hull)
    12: ("Shell_Pistol", [system((1.0, 1.3), (1.0, 1.0), (0.03, 0.03), (0.85, 0.65, 0.25, 1), end_alpha=1.0,
                                 count=None, gravity=1.0, max_particles=60, play=False,
                                 size3d=((0.02, 0.02), (0.04, 0.04), (0.02, 0.02)))],
         {"emit": True, "budget": 10}),
    13: ("Shell_Rifle", [system((1.0, 1.3), (1.0, 1.0), (0.03, 0.03), (0.85, 0.65, 0.25, 1), end_alpha=1.0,
                                count=None, gravity=1.0, max_particles=60, play=False,
                                size3d=((0.022, 0.022), (0.06, 0.06), (0.022, 0.022)))],
         {"emit": True, "budget": 10}),
    14: ("Shell_Shotgun", [system((1.0, 1.3), (1.0, 1.0), (0.03, 0.03), (0.7, 0.12, 0.08, 1), end_alpha=1.0,
                                  count=None, gravity=1.0, max_particles=60, play=False,
                                  size3d=((0.03, 0.03), (0.06, 0.06), (0.03, 0.03)))],
         {"emit": True, "budget": 10}),
    15: ("Impact_Ground", impact((0.6, 0.5, 0.36, 0.8), (0.45, 0.36, 0.25, 1), dust_size=(0.2, 0.45)), {}),
    16: ("Impact_Dust", impact((0.72, 0.66, 0.55, 0.6), (0.6, 0.55, 0.45, 1)), {}),
    # bullet trails: one shared stretched system; each trail is one particle whose 3D size is (width, length, 1)
    # and whose tiny velocity only gives it its direction
    24: ("Trail_Bullet", [system((0.12, 0.12), (0.0, 0.0), (1.0, 1.0), (1.0, 0.95, 0.8, 0.7), end_alpha=0.0,
                                 count=None, max_particles=200, play=False)],
         {"emit": True, "material": MAT_ADD, "mode": STRETCH, "length_scale": 1.0, "budget": 20}),
}
# the kinds a bullet or blade hit plays, which carry a sound source
IMPACTS = {0, 1, 2, 3, 4, 5, 6, 11, 15, 16}
# pooled kinds stay out this long unless their entry says otherwise
EFFECT_LIFE = 1.0


def write_effects(resources):
    folder = os.path.join(resources, "Prefabs", "Effects")
    for index, (name, layers, options) in PARTICLES.items():
        write_json(os.path.join(folder, name + ".json"),
                   effect_template(name, layers, material=options.get("material", MAT_BLEND),
                                   mode=options.get("mode", BILLBOARD),
                                   velocity_scale=options.get("velocity_scale", 0.0),
                                   length_scale=options.get("length_scale", 2.0), budget=options.get("budget"),
                                   sound=index in IMPACTS))


def particles_fields():
    table = []
    for index in range(max(PARTICLES) + 1):
        if index not in PARTICLES:
            # EnumParticle has no kinds 17 to 23: their places stay empty
            table.append({"emit": False, "max_count": 0, "life_time": EFFECT_LIFE, "prefab_references": []})
            continue
        name, _, options = PARTICLES[index]
        table.append({"emit": options.get("emit", False), "max_count": options.get("max_count", 0),
                      "life_time": options.get("life_time", EFFECT_LIFE),
                      "prefab_references": ["Prefabs/Effects/" + name]})
    return {"particles": table}


# --- the grass around the town ---------------------------------------------------------------------------------------

def grass_points():
    import gen_crime  # the lookout rock and its ramp, which no grass grows through
    import gen_world as gw  # the world's ground and town layout

    ground = gw.Ground()
    x0, x1, z0, z1 = gw.TOWN_RECT
    margin = 50.0
    # footprints with their porches: half sizes across and along the way a building faces
    buildings = []
    for _, _, x, z, facing, _ in gw.BUILDINGS:
        across, along = (7.5, 10.0) if abs(abs(facing) - 90.0) < 1.0 else (9.0, 9.0)
        buildings.append((x, z, along, across) if abs(abs(facing) - 90.0) < 1.0 else (x, z, across, along))

    def accept(x, z):
        # weeds grow along the street's edges, never in its middle or on the other roads
        if abs(x) < 6.3 and -64.0 < z < 60.0:
            return False
        if gw._road_distance(x, z)[0] < 1.0 and gw._rect_distance(x, z, gw.STREET) > 2.0:
            return False
        if any(abs(x - bx) < hx and abs(z - bz) < hz for bx, bz, hx, hz in buildings):
            return False
        if gen_crime.in_rock_footprint(x, z, 1.0):
            return False
        if gw.RIVER.distance(x, z) < 9.0 or abs(z - gw.RAIL_Z) < 4.0 and x > gw.RAIL_X0 - 6.0:
            return False
        return ground.slope(x, z) < 0.5

    # grass grows in patches: clumps of tufts, thicker by the town's edges and its back lots
    points = []
    k = 0
    while len(points) < GRASS_COUNT and k < GRASS_COUNT * 10:
        k += 1
        cx = x0 - margin + (x1 - x0 + 2 * margin) * hash01(k, 1, GRASS_SEED)
        cz = z0 - margin + (z1 - z0 + 2 * margin) * hash01(k, 2, GRASS_SEED)
        if gw._rect_distance(cx, cz, gw.TOWN_RECT) > 5.0 + 45.0 * hash01(k, 3, GRASS_SEED):
            continue
        radius = 1.2 + 2.3 * hash01(k, 4, GRASS_SEED)
        variant = int(hash01(k, 5, GRASS_SEED) * len(GRASS))
        for t in range(4 + int(10 * hash01(k, 6, GRASS_SEED))):
            a = 2 * math.pi * hash01(k, t, 7)
            r = radius * math.sqrt(hash01(k, t, 8))
            x, z = cx + r * math.cos(a), cz + r * math.sin(a)
            if not accept(x, z):
                continue
            # mostly the clump's own kind, now and then another
            kind = variant if hash01(k, t, 9) < 0.75 else int(hash01(k, t, 10) * len(GRASS))
            points.append({"index": kind, "position": v3(x, ground.height(x, z) - 0.03, z),
                           "rotation": v3(0, round(360.0 * hash01(k, t, 11), 1), 0)})
    return points


# --- the scene -------------------------------------------------------------------------------------------------------

def scene_objects():
    return [
        {"id": 23000, "name": "Particles", "parent": 0, "position": v3(0, 0, 0),
         "components": [{"type": "Particles", "id": 23001, "fields": particles_fields()}]},
        {"id": 23002, "name": "Pool", "parent": 0, "position": v3(0, 0, 0),
         "components": [{"type": "Pool", "id": 23003, "fields": pool_fields()}]},
        {"id": 23004, "name": "Grass_Points", "parent": 0, "position": v3(0, 0, 0),
         "components": [{"type": "SC_Pool_Object_Points", "id": 23005,
                         "fields": {"object_index": 0, "points": grass_points()}}]},
    ]


def update_scene(path):
    with open(path) as f:
        scene = json.load(f)
    kept = [o for o in scene["objects"] if not ID_FIRST <= o["id"] <= ID_LAST]
    scene["objects"] = kept + scene_objects()
    with open(path, "w") as f:
        json.dump(scene, f, indent=4)


def main(argv):
    content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
    resources = os.path.join(content, "Resources")
    write_texture(resources)
    write_materials(resources)
    write_models(resources)
    write_pooled(resources)
    write_effects(resources)
    write_json(os.path.join(resources, "Pool.json"),
               {"objects": [{"id": 1, "name": "Pool", "components": [
                   {"type": "Pool", "id": 2, "fields": pool_fields()}]}]})
    update_scene(os.path.join(content, "Scenes", "SC_World_Map_01.json"))


if __name__ == "__main__":
    main(sys.argv[1:])
