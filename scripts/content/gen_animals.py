#!/usr/bin/env python3
"""The animals: their animators, models and templates, the hub's relation rows, and the animals of the sample world.

Writes
  Resources/Animators/Animal_4L.json   the four-legged animator: booleans "grounded", "fall", "can_move" (false in
                                        doings and attacks), floats "throttle", "steer", "height", integers "doing"
                                        and "attack"; a Move blend from idle to gallop whose walk cycles raise
                                        "SimpleStepFL/FR/BL/BR"; doings ending in "EndDoing"; attacks raising "Attack"
                                        and "AttackEnd"
  Resources/Animators/Bird.json         the bird's wing beat
  Resources/Models/Animals/*.glb        a body, a head and a leg model per kind (world_models.py), and the leg of the
                                        vehicles' horses (legged_body)
  Resources/Materials/Animals/Skinned   the look of a skinned body
  Resources/Sprites/Map/Map_40.png      the dead body's map icon
  Resources/Prefabs/Animals/<Kind>.json a template per entry of the catalogue's Animals collection, in its order: the
                                        body (torso, head, legs with foot triggers) under the model's animator, its
                                        ragdoll, skin material and renderers
  Resources/SO_Library.json             only the Animals collection's prefab_resources and map icon 40
  Resources/SO_Sounds.json              only a death-cry array per kind in the animal sound table (kolvane-sounds
                                        makes its clips), which the hub's sound slot 2 of the kind names
  Scenes/SC_Test_Animals.json           the check scene: the world without its animals, the town's spawn area moved
                                        to open ground as a point, a sleeping deer 15 m ahead, wolves 80 m behind
                                        and a rifle in the new player's record (listed in scenes.json)
  input/hunt.json, input/wolves.json    its timelines: shoot the deer, walk to it and skin it; walk toward the
                                        wolves and wait
  Scenes/SC_World_Map_01.json           the hub's relation rows of hoofed animals and big predators (deer flee men,
                                        predators attack them); the world's animals and birds come from the
                                        population (gen_population.py), and its ids 32000-32999 stay empty
Run after gen_shop.py (the chain re-bakes the navigation mesh after it):
    python3 scripts/content/gen_animals.py [path/to/content]
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_world as gw  # noqa: E402
import gen_traffic as gt  # noqa: E402
import world_models as wm  # noqa: E402
from world_block import Ids, v3  # noqa: E402

ID_FIRST, ID_LAST = 32000, 32999
ANIMAL_LAYER = 9
USABLE_LAYER = 10
# SC_Unit relation types and the crime of killing (ClassWanted::EnumCrimeType 2, as for men)
NONE, HOOFED, DOMESTIC, BIG_PREDATORS, CITIZEN, COP, BANDIT = 0, 2, 3, 6, 1, 4, 5
KILL_CRIME = 2
# catalogue items a body yields: Pelt (Object 0) and cooked meat (Food 4)
PELT = {"collection": 1, "index": 0}
MEAT = {"collection": 2, "index": 4}
# the use block's line of the skinning and butchering options ("Take")
LOC_TAKE = 4
# the dead-body map icon: its number in the catalogue's map icons and its picture
ICON_DEAD = 40
ICON_DEAD_PATH = "Sprites/Map/Map_%d.png" % ICON_DEAD
ICON_SIZE = 32
# the look of a skinned body: a material record of its own
SKIN_MATERIAL = "Materials/Animals/Skinned"
# SC_Animal_AI enumerations
IDLE, WALK, SLEEP, EAT, RUN_AWAY, ROAR, REST = range(7)
ANIMATOR, TIMER = 0, 1
BITE, CHARGE = 0, 1

# the catalogue's Animals entries in order: kind (EnumAnimalType), body length, height, width, colour, mass,
# relation, brain (attack kind or None), speed, the animal's component
KINDS = [
    ("Horse", 1, 1.9, 1.6, 0.6, "Planks_Brown", 400, DOMESTIC, None, 1.5, "SC_Horse"),
    ("Deer", 2, 1.3, 1.2, 0.4, "Planks_Ochre", 80, HOOFED, BITE, 1.8, "SC_Animal_4L"),
    ("Bird", 3, 0.35, 0.2, 0.15, "Planks_Grey", 1, HOOFED, None, 3.0, "SC_Bird"),
    ("Crocodile", 4, 2.6, 0.45, 0.6, "Planks_Green", 300, BIG_PREDATORS, BITE, 0.8, "SC_Animal_4L"),
    ("Boar", 5, 1.2, 0.8, 0.5, "Wood_Dark", 100, BIG_PREDATORS, CHARGE, 1.4, "SC_Animal_4L"),
    ("Bear", 6, 1.9, 1.3, 0.8, "Bark", 350, BIG_PREDATORS, BITE, 1.4, "SC_Animal_4L"),
    ("Buffalo", 7, 2.4, 1.6, 0.9, "Dead_Wood", 700, BIG_PREDATORS, CHARGE, 1.3, "SC_Animal_4L"),
    ("Wolf", 8, 1.1, 0.8, 0.3, "Planks_Grey", 45, BIG_PREDATORS, BITE, 2.0, "SC_Animal_4L"),
]

# the check scene: the town's spawn area moved to open ground and made a point, a sleeping deer 15 m ahead of it
# (weak enough for one rifle shot), wolves 80 m behind, and a repeater rifle with cartridges in the new record
TEST_SCENE = "SC_Test_Animals"
TEST_SPAWN = (70.0, 80.0)
TEST_DEER_AHEAD = 15.0
TEST_WOLVES_BEHIND = 80.0
TEST_DEER_HEALTH = 30
TEST_WEAPONS = {"weapon": [0, 5], "weapon_ammo": [0, 15], "ammo": [0, 60, 0]}
TEST_FIRST, TEST_LAST = 32600, 32999


# --- animators -----------------------------------------------------------------------------------------------------

LEGS = ["Leg_FL", "Leg_FR", "Leg_BL", "Leg_BR"]
STEPS = ["SimpleStepFL", "SimpleStepFR", "SimpleStepBL", "SimpleStepBR"]


def curve(target, keys, channel="rotation.x"):
    return {"target": target, "channel": channel, "keys": [[round(t, 3), round(v, 3)] for t, v in keys]}


# a foot swinging forward is lifted this high off the ground (metres); passing under its hip in its stance it is
# pressed this deep, into the ground that a standing foot only hovers over by FOOT_GAP. The feet move, not the legs'
# lengths: a collider whose scale changes is rebuilt by the physics.
FOOT_LIFT = 0.1
FOOT_PRESS = 0.03
FOOT_GAP = 0.01
# the step event comes this share of a stride after the foot passes under its hip
STEP_AT = 0.02


def foot_lift(u):
    """The height of a foot over its rest at stride position u (0 under the hip going back, 0.5 under it going
    forward): pressed down from 0.75 through 0 to 0.25, deepest at 0; lifted between, highest at 0.5."""
    u %= 1.0
    if 0.25 < u < 0.75:
        return FOOT_LIFT * (1.0 - abs(u - 0.5) / 0.25)
    return -FOOT_PRESS * (1.0 - min(u, 1.0 - u) / 0.25)


def gait(name, length, swing):
    """A walk cycle: diagonal pairs of legs swing together; a foot is lifted while its leg swings forward and
    pressed down under the hip, so it touches the ground once a stride, where its step event comes."""
    curves, events = [], []
    for i, leg in enumerate(LEGS):
        phase = 0.0 if i in (0, 3) else 0.5
        keys = [(length * ((phase + k / 4.0) % 1.0), swing * math.sin(2 * math.pi * k / 4.0)) for k in range(4)]
        keys.sort()
        keys = [(0.0, swing * math.sin(2 * math.pi * (-phase)))] + [k for k in keys if k[0] > 0] + \
               [(length, swing * math.sin(2 * math.pi * (-phase)))]
        curves.append(curve(leg, keys))
        curves.append(curve("Foot" + leg[3:], [(length * k / 8.0, foot_lift(k / 8.0 - phase)) for k in range(9)],
                            "position.y"))
        events.append({"time": round(length * ((phase + STEP_AT) % 1.0), 3), "function": STEPS[i]})
    curves.append(curve("Head", [(0, 0), (length / 2, swing / 6), (length, 0)]))
    return {"name": name, "length": length, "loop": True, "curves": curves,
            "events": sorted(events, key=lambda e: e["time"])}


def still(name, length, head, legs=0.0, events=(), loop=False):
    curves = [curve(leg, [(0, legs), (length, legs)]) for leg in LEGS]
    curves.append(curve("Head", [(0, 0), (length * 0.3, head), (length * 0.7, head), (length, 0)]))
    return {"name": name, "length": length, "loop": loop, "curves": curves, "events": list(events)}


def animator_4l():
    clips = [still("Idle", 2.0, 4.0, loop=True), gait("Walk", 1.0, 18.0), gait("Trot", 0.7, 26.0),
             gait("Gallop", 0.5, 38.0), still("Fall", 1.0, -10.0, 25.0, loop=True)]
    doings = [(1, "Sleep", 6.0, 30.0, 60.0), (2, "Eat", 5.0, 55.0, 0.0), (3, "Roar", 2.0, -30.0, 0.0),
              (4, "Rest", 5.0, 20.0, 0.0)]
    for _, name, length, head, legs in doings:
        clips.append(still(name, length, head, legs, [{"time": length - 0.05, "function": "EndDoing"}]))
    clips.append(still("Attack1", 0.8, 35.0, -10.0, [{"time": 0.4, "function": "Attack", "int": 0},
                                                       {"time": 0.75, "function": "AttackEnd"}]))

    def can_move(value):
        return {"type": "SetBool", "fields": {"type": 0, "bool_name": "can_move", "bool_set": value}}

    move = {"name": "Move", "behaviours": [can_move(True)],
            "blend_tree": {"type": "1d", "parameter": "throttle",
                           "children": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 0.5},
                                        {"clip": "Trot", "threshold": 1.5}, {"clip": "Gallop", "threshold": 3.0}]},
            "transitions": [{"to": "Base.Fall", "conditions": [{"parameter": "fall", "mode": "if"}],
                             "duration": 0.2}]}
    states = [move, {"name": "Fall", "clip": "Fall",
                     "transitions": [{"to": "Base.Move", "conditions": [{"parameter": "fall", "mode": "if_not"}],
                                      "duration": 0.2}]}]
    any_state = []
    for value, name, _, _, _ in doings:
        states.append({"name": name, "clip": name, "behaviours": [can_move(False)],
                       "transitions": [{"to": "Base.Move", "conditions": [
                           {"parameter": "doing", "mode": "equals", "threshold": 0}], "duration": 0.3}]})
        any_state.append({"to": "Base." + name, "conditions": [
            {"parameter": "doing", "mode": "equals", "threshold": value}], "duration": 0.3,
            "can_transition_to_self": False})
    states.append({"name": "Attack1", "clip": "Attack1",
                   "behaviours": [can_move(False),
                                  {"type": "SetInt", "fields": {"type": 1, "int_name": "attack", "int_set": 0}}],
                   "transitions": [{"to": "Base.Move", "exit_time": 0.95, "duration": 0.1}]})
    any_state.append({"to": "Base.Attack1", "conditions": [{"parameter": "attack", "mode": "equals", "threshold": 1}],
                      "duration": 0.1, "can_transition_to_self": False})
    parameters = [{"name": "grounded", "type": "bool"}, {"name": "fall", "type": "bool"},
                  {"name": "can_move", "type": "bool", "default": True}, {"name": "throttle", "type": "float"},
                  {"name": "steer", "type": "float"}, {"name": "height", "type": "float"},
                  {"name": "doing", "type": "int"}, {"name": "attack", "type": "int"}]
    return {"name": "Animal_4L", "parameters": parameters, "clips": clips,
            "layers": [{"name": "Base", "weight": 1, "default_state": "Base.Move",
                        "machines": [{"name": "Base", "states": states}], "any_state_transitions": any_state}]}


def animator_bird():
    clip = {"name": "Glide", "length": 1.2, "loop": True,
            "curves": [curve("Wing_L", [(0, -20), (0.3, 25), (0.6, -20), (1.2, -20)], "rotation.z"),
                       curve("Wing_R", [(0, 20), (0.3, -25), (0.6, 20), (1.2, 20)], "rotation.z")]}
    return {"name": "Bird", "parameters": [{"name": "doing", "type": "int"}, {"name": "attack", "type": "int"}],
            "clips": [clip],
            "layers": [{"name": "Base", "weight": 1, "default_state": "Base.Glide",
                        "machines": [{"name": "Base", "states": [{"name": "Glide", "clip": "Glide"}]}],
                        "any_state_transitions": []}]}


# --- models --------------------------------------------------------------------------------------------------------

def leg_length(height):
    return round(height * 0.5, 3)


def leg_thickness(width):
    return max(width * 0.22, 0.05)


def torso_height(height):
    """The torso bone's height above the ground: the middle of the trunk over the legs."""
    legs = leg_length(height)
    return round(legs + (height - legs) * 0.55, 3)


def body_model(name, length, height, width, colour):
    m = wm.Model("Animal_" + name)
    if name == "Bird":
        m.box(colour, (0, 0, 0), (width, height, length))
        m.box("Trim", (0, 0.02, length * 0.6), (width * 0.5, height * 0.5, length * 0.3))
        return m
    # about the torso bone: the trunk, and the neck toward the head, which is a part of its own
    body_h = height - leg_length(height)
    m.box(colour, (0, 0, 0), (width, body_h * 0.9, length))
    m.box(colour, (0, body_h * 0.35, length * 0.45), (width * 0.45, body_h * 0.6, length * 0.2))
    return m


def head_model(name, length, height, width, colour):
    m = wm.Model("Animal_%s_Head" % name)
    size = max(width * 0.6, 0.12)
    m.box(colour, (0, 0, length * 0.12), (size, size, length * 0.3))
    if name in ("Deer",):
        for side in (-1, 1):
            m.box("Dead_Wood", (side * size * 0.4, size * 0.9, 0), (0.04, size * 1.2, 0.04))
    return m


def leg_model(name, height, width, colour):
    m = wm.Model("Animal_%s_Leg" % name)
    legs = leg_length(height)
    thick = leg_thickness(width)
    m.box(colour, (0, -legs / 2, 0), (thick, legs, thick))
    m.box("Wood_Dark", (0, -legs + 0.04, 0), (thick * 1.1, 0.08, thick * 1.2))
    return m


def wing_model(name, length, width, colour):
    m = wm.Model("Animal_%s_Wing" % name)
    m.box(colour, (0.3, 0, 0), (0.6, 0.02, length * 0.6))
    return m


def skin_material():
    """A skinned body: raw, dark red and a little glossy."""
    return {"shader": "Standard",
            "properties": {"_Color": {"r": 0.55, "g": 0.16, "b": 0.13, "a": 1.0}, "_Glossiness": 0.35,
                           "_Metallic": 0.0},
            "keywords": [], "textures": {}}


def icon_dead_rows():
    """A brown disc with a dark rim and a light bone cross: a dead animal lies here."""
    import png  # noqa: E402  the generators' PNG writer

    def paint(dx, dy, r):
        return (0.96, 0.93, 0.86) if abs(abs(dx) - abs(dy)) < 2.2 and r < 9.0 else (0.5, 0.32, 0.16)

    return png.disc_icon_rows(ICON_SIZE, paint)


def write_icon_dead(resources):
    import png  # noqa: E402  the generators' PNG writer
    data = png.png_bytes(ICON_SIZE, ICON_SIZE, icon_dead_rows(), channels=4)
    path = os.path.join(resources, ICON_DEAD_PATH)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if not os.path.exists(path) or open(path, "rb").read() != data:
        with open(path, "wb") as f:
            f.write(data)


def save_models(resources):
    folder = os.path.join(resources, "Models", "Animals")
    os.makedirs(folder, exist_ok=True)
    for name, _, length, height, width, colour, _, _, _, _, _ in KINDS:
        models = [body_model(name, length, height, width, colour)]
        if name == "Bird":
            models.append(wing_model(name, length, width, colour))
        else:
            models += [head_model(name, length, height, width, colour), leg_model(name, height, width, colour)]
        for m in models:
            m.save(os.path.join(folder, m.name + ".glb"), {})
    m = draught_leg_model()
    m.save(os.path.join(folder, m.name + ".glb"), {})


def mesh(ids, model_name, colour):
    return [{"type": "MeshFilter", "id": ids(), "fields": {"mesh": "Models/Animals/%s#%s" % (model_name, model_name)}},
            {"type": "MeshRenderer", "id": ids(),
             "fields": {"materials": [wm.material_path(colour)], "shadow_casting": True, "receive_shadows": True}}]


# --- objects -------------------------------------------------------------------------------------------------------

def obj(oid, name, parent, position, rotation=(0, 0, 0), components=(), layer=ANIMAL_LAYER):
    return {"id": oid, "name": name, "layer": layer, "active": True, "parent": parent,
            "position": v3(*position), "rotation": v3(*rotation), "scale": v3(1, 1, 1),
            "components": list(components)}


def schedule(kind):
    if kind == "Deer":
        return [(IDLE, ANIMATOR, 4, 20), (WALK, ANIMATOR, 12, 30), (EAT, ANIMATOR, 10, 40), (REST, ANIMATOR, 8, 10)]
    if kind in ("Wolf", "Bear", "Crocodile"):
        return [(IDLE, ANIMATOR, 4, 20), (WALK, ANIMATOR, 12, 40), (ROAR, TIMER, 4, 10), (SLEEP, ANIMATOR, 15, 10)]
    return [(IDLE, ANIMATOR, 4, 30), (WALK, ANIMATOR, 12, 40), (EAT, ANIMATOR, 8, 30)]


def use_components(ids, root, component, usable, use_box, yield_id, items):
    """The body's use options, switched on by its death: "Skinning" gives the yield's items, "Butcher" removes it."""
    def option(name, slot):
        return {"name": name, "activate": name == "Skinning", "inventory": yield_id if name == "Skinning" else 0,
                "visual": {"title": {"block": "use", "line": LOC_TAKE}, "button": slot},
                "Event": {"Event": [{"target": root, "component": component, "method": "Use", "dynamic": True,
                                     "arguments": []}], "index": -1}}
    return [{"type": "SC_Use_Object", "id": usable,
             "fields": {"activate": False, "detection": {"raycast": True, "collider": use_box},
                        "use": {"options": [option("Skinning", 0), option("Butcher", 1)]}}},
            {"type": "SC_Inventory", "id": yield_id, "fields": {"inventory": {"items": items}}}]


def use_object(oid, root, use_box, height, width, length):
    return obj(oid, "Use", root, (0, 0, 0), layer=USABLE_LAYER, components=[
        {"type": "BoxCollider", "id": use_box,
         "fields": {"is_trigger": True, "center": v3(0, height * 0.5 + 0.3, 0),
                    "size": v3(width + 0.8, height + 1.2, length + 0.6)}}])


def animal_objects(kind, ids, position, yaw, parent=0, home=0, sleeping=False):
    """The objects of one animal (the root first) with ids from `ids`."""
    name, kind_index, length, height, width, colour, mass, relation, attack_type, speed, component = \
        next(k for k in KINDS if k[0] == kind)
    root, body_id, animal_id, ai_id = ids(), ids(), ids(), ids()
    model, animator_id, ragdoll_id = ids(), ids(), ids()
    objects = []
    hit_box = {"type": "BoxCollider", "id": ids(),
               "fields": {"is_trigger": False, "center": v3(0, height * 0.7 if kind != "Bird" else 0, 0),
                          "size": v3(width, height * 0.5 if kind != "Bird" else height, length)}}
    fields = {"health": 100 if kind not in ("Bear", "Buffalo") else 200,
              "health_max": 100 if kind not in ("Bear", "Buffalo") else 200, "icon_dead": ICON_DEAD,
              "dead_crime_type": KILL_CRIME if kind == "Horse" else 0, "relation_type": relation,
              "type": kind_index, "animator": animator_id,
              "attack": {"damage": 20 if kind == "Wolf" else 35, "force": 3000, "length": 1},
              "move": {"speed": speed, "speed_level_max": 4, "speed_level_back": 0, "speed_level_water": 0}}
    # upright: tilting is frozen, turning is the locomotion's
    components = [{"type": "Rigidbody", "id": body_id,
                   "fields": {"mass": mass, "use_gravity": kind != "Bird", "is_kinematic": kind == "Bird",
                              "constraints": 80}},
                  hit_box]
    if kind == "Bird":
        usable, use_box, yield_id, use_obj = ids(), ids(), ids(), ids()
        body_mesh = mesh(ids, "Animal_Bird", colour)
        wings = [(ids(), mesh(ids, "Animal_Bird_Wing", colour)) for _ in range(2)]
        fields["controller"] = {"ragdoll": ragdoll_id, "use": use_obj, "colliders": [hit_box["id"]],
                                "skin_material": SKIN_MATERIAL,
                                "LODS": [renderer_of(body_mesh)] + [renderer_of(m) for _, m in wings]}
        components.append({"type": component, "id": animal_id, "fields": fields})
        components += use_components(ids, root, component, usable, use_box, yield_id, [MEAT])
        objects.append(obj(root, kind, parent, position, (0, yaw, 0), components))
        objects.append(use_object(use_obj, root, use_box, height, width, length))
        objects.append(obj(model, "Model", root, (0, 0, 0), components=body_mesh + [
            {"type": "Animator", "id": animator_id, "fields": {"runtime_animator_controller": "Animators/Bird"}},
            {"type": "SC_Animal_Animator", "id": ids(), "fields": {"script_animal": animal_id}},
            {"type": "SC_Ragdoll", "id": ragdoll_id,
             "fields": {"test_mode": 0, "physic_material": "", "bones": bird_bones(model)}}]))
        for side, (wid, wing_mesh) in zip((-1, 1), wings):
            objects.append(obj(wid, "Wing_L" if side < 0 else "Wing_R", model, (side * width / 2, 0, 0),
                               (0, 0 if side > 0 else 180, 0), wing_mesh))
        return objects
    legs = leg_length(height)
    torso_y = torso_height(height)
    ray_f, ray_b, use_obj, use_box, usable, yield_id = ids(), ids(), ids(), ids(), ids(), ids()
    leg_ids = [(ids(), ids(), ids(), ids(), ids()) for _ in LEGS]
    head, torso = ids(), ids()
    body_mesh = mesh(ids, "Animal_" + kind, colour)
    head_mesh = mesh(ids, "Animal_%s_Head" % kind, colour)
    leg_meshes = [mesh(ids, "Animal_%s_Leg" % kind, colour) for _ in LEGS]
    fields.update(legged_fields(kind, ray_f, ray_b, leg_ids))
    fields["controller"] = {"ragdoll": ragdoll_id, "use": use_obj, "colliders": [hit_box["id"]], "body": torso,
                            "skin_material": SKIN_MATERIAL,
                            "LODS": [renderer_of(m) for m in [body_mesh, head_mesh] + leg_meshes]}
    components.append({"type": component, "id": animal_id, "fields": fields})
    if attack_type is not None:
        components.append({"type": "SC_Animal_AI", "id": ai_id, "fields": {
            "view_range": 50, "view_range_min": 10, "view_angle": 90, "walk_range": 20, "home_range": 25,
            "attack_range": 2.0 if attack_type == BITE else 3.0, "attack_angle": 60, "attack_type": attack_type,
            "home": home,
            "conditions": [{"condition": c, "type": t, "time": time, "probability": p}
                           for c, t, time, p in ([(SLEEP, ANIMATOR, 600, 10)] if sleeping else schedule(kind))]}})
    components += use_components(ids, root, component, usable, use_box, yield_id, [PELT, MEAT])
    objects.append(obj(root, kind, parent, position, (0, yaw, 0), components))
    objects += ray_objects(kind, root, ray_f, ray_b)
    objects.append(use_object(use_obj, root, use_box, height, width, length))
    # the model: the animator and the ragdoll over the torso bone, which carries the head and the legs
    objects.append(obj(model, "Model", root, (0, 0, 0), components=[
        {"type": "Animator", "id": animator_id, "fields": {"runtime_animator_controller": "Animators/Animal_4L"}},
        {"type": "SC_Animal4L_Animator", "id": ids(), "fields": {"script_animal": animal_id}},
        {"type": "SC_Ragdoll", "id": ragdoll_id,
         "fields": {"test_mode": 0, "physic_material": "", "bones": legged_bones(kind, torso, head, leg_ids)}}]))
    body_h = height - legs
    objects.append(obj(torso, "Torso", model, (0, torso_y, 0), components=body_mesh))
    objects.append(obj(head, "Head", torso, (0, round(body_h * 0.55, 3), length * 0.55), components=head_mesh))
    objects += leg_objects(kind, torso, leg_ids, iter(leg_meshes).__next__, round(legs - torso_y, 3))
    return objects


def kind_of(kind):
    return next(k for k in KINDS if k[0] == kind)


def renderer_of(components):
    return next(c["id"] for c in components if c["type"] == "MeshRenderer")


# SC_Ragdoll::ClassBone: the types and masks, the collider shapes and axes
BONE_HEAD, BONE_TORSO, BONE_LIMB = 1, 2, 3
MASK_UPPER, MASK_LOWER = 1, 2
CAPSULE, SPHERE = 0, 1
AXIS_Y, AXIS_Z = 1, 2


def bone(name, transform, parent, kind, mask, mass, collider, joint=None):
    """One bone of a ragdoll; the root bone (no joint given) pulls the animal's own body along with its centre one
    radius above the body's origin, so that the body keeps to the ground where the torso lies."""
    return {"name": name, "transform": transform, "parent": parent, "type": kind, "mask": mask,
            "settings": {"mass": max(1, int(mass)), "start_rotation": v3(0, 0, 0), "collider": collider,
                         "joint": joint or {"connected_anchor": v3(0, collider["radius"], 0)}}}


def shape(kind, axis, radius, height, center):
    return {"type": kind, "axis": axis, "radius": round(radius, 3), "height": round(height, 3),
            "center": v3(*center)}


def swing_joint(twist, swing):
    """A joint that swings about the bone's x axis (forward and back) within `twist` and sideways within `swing`."""
    return {"axis": v3(1, 0, 0), "swing_axis": v3(0, 0, 1), "connected_anchor": v3(0, 0, 0),
            "twist_limit": {"x": twist[0], "y": twist[1]}, "swing_limit": {"x": swing, "y": 0}}


def legged_bones(kind, torso, head, leg_ids):
    """The ragdoll of a four-legged kind: the torso (half the mass) as the root bone, the head and the four legs on
    joints that swing forward and back."""
    length, height, width, mass = kind_of(kind)[2], kind_of(kind)[3], kind_of(kind)[4], kind_of(kind)[6]
    legs = leg_length(height)
    body_h = height - legs
    radius = min(width, body_h * 0.9) / 2
    head_size = max(width * 0.6, 0.12)
    bones = [bone("Torso", torso, -1, BONE_TORSO, MASK_UPPER, mass * 0.5,
                  shape(CAPSULE, AXIS_Z, radius, max(length, 2 * radius), (0, 0, 0))),
             bone("Head", head, 0, BONE_HEAD, MASK_UPPER, mass * 0.1,
                  shape(SPHERE, AXIS_Y, head_size / 2, head_size, (0, 0, length * 0.12)), swing_joint((-40, 40), 30))]
    # each leg's capsule stands a little outward of its hip, so that a body that dies standing splays its legs and
    # sinks to the ground rather than staying balanced on four straight legs
    splay = round(leg_thickness(width) * 0.6, 3)
    for i, (leg, _, _, _, _) in enumerate(leg_ids):
        front = 1 if i < 2 else -1
        bones.append(bone(LEGS[i], leg, 0, BONE_LIMB, MASK_LOWER, mass * 0.1,
                          shape(CAPSULE, AXIS_Y, leg_thickness(width) / 2, legs, (0, -legs / 2, front * splay)),
                          swing_joint((-80, 80), 20)))
    return bones


def bird_bones(model):
    """The bird falls as one body: its model is the ragdoll's only bone, heavy enough to drag the bird's own body
    (which weighs 10 while the ragdoll is on) down with it."""
    length = kind_of("Bird")[2]
    return [bone("Model", model, -1, BONE_TORSO, MASK_UPPER, 30, shape(SPHERE, AXIS_Y, length / 2, length, (0, 0, 0)))]


def legged_fields(kind, ray_f, ray_b, leg_ids):
    """The four-legged body's fields of `kind`: legs (by their foot components), stamina, ray points, height and
    speeds. `leg_ids` are the (leg, sole, foot, foot trigger, foot component) ids, front legs first."""
    height, speed = kind_of(kind)[3], kind_of(kind)[9]
    return {
        "legs": [{"scr_foot": foot_comp, "ray_cast": 0 if i < 2 else 1}
                 for i, (_, _, _, _, foot_comp) in enumerate(leg_ids)],
        "stamina": {"max": 100, "value": 100, "factor": 1, "restore_factor": 1, "speed_factor": 1, "speed_min": 0},
        "ray_forward_point": ray_f, "ray_back_point": ray_b, "height": round(height * 0.9, 3),
        "move": {"speed": speed, "speed_level_max": 4, "speed_level_back": 0, "speed_level_water": 0}}


def ray_objects(kind, root, ray_f, ray_b):
    """The ground rays' points over the front and back legs of `kind`, under `root`."""
    length, height = kind_of(kind)[2], kind_of(kind)[3]
    return [obj(ray_f, "Ray_Forward", root, (0, height * 0.8, length * 0.35)),
            obj(ray_b, "Ray_Back", root, (0, height * 0.8, -length * 0.35))]


def foot_radius(kind):
    return round(max(leg_thickness(kind_of(kind)[4]) * 0.6, 0.04), 3)


def leg_objects(kind, parent, leg_ids, leg_mesh=list, top=None, legs=None):
    """The four legs of `kind` under `parent`, their hips `top` above it (the legs' length when not given), each with
    the components `leg_mesh()` gives and a foot at its end (`legs` below the hip; the kind's leg length when not
    given): a trigger ball (SC_Animal_Foot) on an object of its own at the leg's end, just over the ground while the
    leg stands straight, which the stride presses into the ground once (a step) and lifts off it again."""
    length, height, width = kind_of(kind)[2], kind_of(kind)[3], kind_of(kind)[4]
    legs = leg_length(height) if legs is None else legs
    radius = foot_radius(kind)
    objects = []
    for i, (leg, sole, foot, trigger, foot_comp) in enumerate(leg_ids):
        side = -1 if i % 2 == 0 else 1
        front = 1 if i < 2 else -1
        objects.append(obj(leg, LEGS[i], parent, (side * width * 0.35, legs if top is None else top,
                                                   front * length * 0.38), components=leg_mesh()))
        # the sole marks where the foot rests, so that the walk cycles move every kind's foot from 0
        objects.append(obj(sole, "Sole" + LEGS[i][3:], leg, (0, round(-legs + radius + FOOT_GAP, 3), 0)))
        objects.append(obj(foot, "Foot" + LEGS[i][3:], sole, (0, 0, 0), components=[
            {"type": "SphereCollider", "id": trigger, "fields": {"is_trigger": True, "radius": radius}},
            {"type": "SC_Animal_Foot", "id": foot_comp, "fields": {"leg_index": i}}]))
    return objects


# the vehicles' horses: their own models draw the body; their legs, of this length and colour, are drawn by the legs
DRAUGHT_LEG = 0.95
DRAUGHT_COLOUR = "Planks_Brown"


def draught_leg_model():
    m = wm.Model("Animal_Draught_Leg")
    m.box(DRAUGHT_COLOUR, (0, -DRAUGHT_LEG / 2, 0), (0.16, DRAUGHT_LEG, 0.16))
    m.box("Wood_Dark", (0, -DRAUGHT_LEG + 0.04, 0), (0.18, 0.08, 0.19))
    return m


def legged_body(kind, ids, root, unit):
    """The four-legged body of `kind` for an object `root` whose own model draws the rest of the horse (the vehicles'
    horses), its animal component `unit`: its fields (legs, stamina, ground rays, height, speeds, the animator) and
    its objects (the rays' points, and a model with the four-legged animator moving the legs, which step with their
    feet)."""
    ray_f, ray_b = ids(), ids()
    leg_ids = [(ids(), ids(), ids(), ids(), ids()) for _ in LEGS]
    model, animator = ids(), ids()
    objects = ray_objects(kind, root, ray_f, ray_b)
    objects.append(obj(model, "Model", root, (0, 0, 0), components=[
        {"type": "Animator", "id": animator, "fields": {"runtime_animator_controller": "Animators/Animal_4L"}},
        {"type": "SC_Animal4L_Animator", "id": ids(), "fields": {"script_animal": unit}}]))
    objects += leg_objects(kind, model, leg_ids, lambda: mesh(ids, "Animal_Draught_Leg", DRAUGHT_COLOUR),
                           DRAUGHT_LEG, DRAUGHT_LEG)
    fields = legged_fields(kind, ray_f, ray_b, leg_ids)
    fields["animator"] = animator
    return fields, objects


def template(kind):
    ids = Ids("gen_animals", 1, 10 ** 6)
    return {"objects": animal_objects(kind, ids, (0, 0, 0), 0)}


# --- the world -----------------------------------------------------------------------------------------------------

def hostile(hub, row, cells, probability):
    units = hub["unit"]["relations"][row]["units"]
    for cell in cells:
        units[cell]["action"] = 1
        units[cell]["attack_defence_probability"] = probability


# the death cry of each kind (clips of kolvane-sounds): large animals groan, small ones squeal
DEATH_CRIES = {"Horse": "an_death_large", "Deer": "an_death_small", "Bird": "an_death_small",
               "Crocodile": "an_death_large", "Boar": "an_death_small", "Bear": "an_death_large",
               "Buffalo": "an_death_large", "Wolf": "an_death_small"}


def death_arrays(sounds):
    """Appends (or keeps) an array "<kind>_death" in each kind's row of the animal sound table; its index by kind."""
    index = {}
    for row in sounds["animal"]:
        if row["name"] not in DEATH_CRIES:
            continue
        name = row["name"].lower() + "_death"
        arrays = [a for a in row["arrays"] if a["name"] != name]
        arrays.append({"name": name, "clips": [{"volume": 0.8, "clip": "Sounds/%s.wav" % DEATH_CRIES[row["name"]]}]})
        row["arrays"] = arrays
        index[row["name"]] = len(arrays) - 1
    return index


def patch_hub(scene, deaths):
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "Game":
                # slot 2 of each kind is its death cry
                for row in c["fields"]["animal"]["type"]:
                    if row["name"] in deaths and len(row["sounds"]) > 2:
                        row["sounds"][2]["sound"] = deaths[row["name"]]
                # deer flee men (the player's man has no relation type of his own) and predators; predators close
                # in on men and deer
                hostile(c["fields"], HOOFED, [NONE, CITIZEN, COP, BANDIT, BIG_PREDATORS], 0)
                hostile(c["fields"], BIG_PREDATORS, [NONE, CITIZEN, COP, BANDIT, HOOFED], 100)
                return
    sys.exit("gen_animals: the scene has no Game")


# the object ids of the later generators' world content: the population, the men with brains, the railway and the
# wagons (the check has only its own deer and wolves: a predator there would go for the wagon's horses)
LATER_IDS = ((30000, 31999), (33000, 33999))


def test_scene(world, ground):
    scene = json.loads(json.dumps(world))
    scene["objects"] = [o for o in scene["objects"] if not in_block(o["id"])]
    # no world population in the check: only the placed deer and wolves live there
    dropped = {o["id"] for o in scene["objects"]
               if (o["name"] == "Population" and o.get("parent", 0) == 0)
               or any(first <= o["id"] <= last for first, last in LATER_IDS)}
    grown = True
    while grown:
        more = {o["id"] for o in scene["objects"] if o.get("parent") in dropped} - dropped
        dropped |= more
        grown = bool(more)
    scene["objects"] = [o for o in scene["objects"] if o["id"] not in dropped]
    sx, sz = TEST_SPAWN
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "SC_Spawn_Area" and o["name"] == "Area_Town":
                o["position"] = v3(sx, round(ground.height(sx, sz), 3) + 0.3, sz)
                o["rotation"] = v3(0, 0, 0)
                c["fields"]["size"] = v3(0, 0, 0)
            # the town's spawn lies in the saloon; moved to the field it is outdoors
            if c.get("type") == "SC_Spawn" and o["name"] == "Spawn_Town":
                c["fields"]["build_index"] = 0
            if c.get("type") == "Player":
                c["fields"].setdefault("player_data", {}).setdefault("data", {})["weapon"] = dict(TEST_WEAPONS)
                # the check starts in the field: no character or spawn window
                c["fields"]["quick_spawn_player"] = True
    ids = Ids("gen_animals", TEST_FIRST, TEST_LAST)
    z = sz + TEST_DEER_AHEAD
    deer = animal_objects("Deer", ids, (sx, round(ground.height(sx, z), 3), z), 90, sleeping=True)
    for c in deer[0]["components"]:
        if c["type"] == "SC_Animal_4L":
            c["fields"]["health"] = TEST_DEER_HEALTH
    scene["objects"] += deer
    for dx in (-2.0, 0.0, 2.0):
        x, z = sx + dx, sz - TEST_WOLVES_BEHIND
        scene["objects"] += animal_objects("Wolf", ids, (x, round(ground.height(x, z), 3), z), 0)
    return scene


# --- input timelines of the headless checks in the check scene --------------------------------------------------------

def press(frames, key, first, last, every):
    for f in range(first, last, every):
        frames.setdefault(f, []).append({"key_down": key})
        frames.setdefault(f + 1, []).append({"key_up": key})


def timeline(events):
    return {"frames": [{"frame": f, "events": events[f]} for f in sorted(events)]}


def write_timelines(content):
    folder = os.path.join(content, "input")
    # the wheel draws the rifle, the fire area held shoots the sleeping deer ahead, W walks to the body and stops
    # short of it, and the use key skins it (a later press may butcher it: the pelt is in the inventory by then)
    hunt = {150: [{"scroll": [0, 1]}], 260: [{"mouse_move": [1100, 167]}, {"mouse_down": 0}],
            400: [{"mouse_up": 0}], 420: [{"key_down": "W"}], 990: [{"key_up": "W"}]}
    press(hunt, "F", 1000, 1500, 20)
    gw.write_json(os.path.join(folder, "hunt.json"), timeline(hunt))
    # a half turn by a look drag (58 pixels turn a quarter), W held toward the wolves, then waiting among them
    wolves = {190: [{"mouse_move": [900, 360]}], 210: [{"mouse_down": 0}], 211: [{"mouse_move": [1016, 360]}],
              212: [{"mouse_up": 0}], 240: [{"key_down": "W"}], 2400: [{"key_up": "W"}]}
    gw.write_json(os.path.join(folder, "wolves.json"), timeline(wolves))


def in_block(i):
    return ID_FIRST <= i <= ID_LAST


def main(argv):
    content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
    resources = os.path.join(content, "Resources")
    gw.write_json(os.path.join(resources, "Animators", "Animal_4L.json"), animator_4l())
    gw.write_json(os.path.join(resources, "Animators", "Bird.json"), animator_bird())
    save_models(resources)
    gw.write_json(os.path.join(resources, SKIN_MATERIAL + ".json"), skin_material())
    write_icon_dead(resources)
    paths = []
    for kind in KINDS:
        path = "Prefabs/Animals/" + kind[0]
        gw.write_json(os.path.join(resources, path + ".json"), template(kind[0]))
        paths.append({"path": path})
    library_path = os.path.join(resources, "SO_Library.json")
    with open(library_path) as f:
        library = json.load(f)
    animals = next(c for c in library["collections"] if c.get("type") == 8)
    animals["prefab_resources"] = paths
    icons = library.setdefault("map_icons", [])
    while len(icons) <= ICON_DEAD:
        icons.append("")
    icons[ICON_DEAD] = ICON_DEAD_PATH
    gw.write_json(library_path, library, indent=2)

    scene_path = os.path.join(content, "Scenes", "SC_World_Map_01.json")
    with open(scene_path) as f:
        scene = json.load(f)
    kept = [o for o in scene["objects"] if not in_block(o["id"])]
    taken = {o["id"] for o in kept} | {c["id"] for o in kept for c in o.get("components", [])}
    if any(in_block(i) for i in taken):
        sys.exit("gen_animals: an object outside the animals has an id in 32000-32999")
    sounds_path = os.path.join(resources, "SO_Sounds.json")
    with open(sounds_path) as f:
        sounds = json.load(f)
    deaths = death_arrays(sounds)
    gw.write_json(sounds_path, sounds, indent=1)
    patch_hub({"objects": kept}, deaths)
    _, steps = gt.collider_boxes({"objects": kept})
    ground = gt.Ground(resources, steps)
    scene["objects"] = kept
    gw.write_json(scene_path, scene)
    gw.write_json(os.path.join(content, "Scenes", TEST_SCENE + ".json"), test_scene(scene, ground))
    write_timelines(content)
    list_path = os.path.join(content, "Scenes", "scenes.json")
    with open(list_path) as f:
        scenes = json.load(f)
    if TEST_SCENE not in scenes["scenes"]:
        scenes["scenes"].append(TEST_SCENE)
        gw.write_json(list_path, scenes)
    print("animals ok: %d kinds" % len(KINDS))


if __name__ == "__main__":
    main(sys.argv[1:])
