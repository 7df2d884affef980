#!/usr/bin/env python3
"""The usable objects of the sample town: a hinged door, a saddled horse and a wagon.

Writes into content/Scenes/SC_World_Map_01.json, in the object and component ids 28000-28999 (every other object
of the scene is kept as it is), and the models content/Resources/Models/Props/Door_Leaf.glb, Horse_Saddled.glb and
Wagon.glb:
  "Door_Use"        down the street south of the town's spawn (beyond where the shop walk turns to the store), facing
                    it: a door frame whose usable component (found by the player's camera ray through a trigger slab
                    in the door's plane, wider than the spawn area and the walk's drift)
                    toggles the hinged leaf (SC_Door) with option "Open"
  "Horse_Saddled"   up the street north of the spawn (beyond where the walk check's man turns), facing north: SC_Rider with the saddle seat (driver) and two entries, right (0)
                    and left (1); each entry's option mounts (steps 0), waits seated until the use key (1) and
                    dismounts (2: the way out, which the man runs from step 2); its saddlebags' item list
                    ("Saddlebag", SC_Inventory) is the horse's baggage
  "Wagon"           west of the spawn: SC_Vehicle with the driver's and a passenger's seat and an entry to each;
                    getting in plays the variant that pulls an occupant out (the animation's throw-out event)

  "Crate_Use", "Bottle_Use"   beside the street south of the spawn: a crate carried and dropped ("PickUp",
                    "Drop") and a bottle that goes into the inventory ("PickUp" of an object not held in the hand)
Option titles are lines of the localisation block "use" (in every language); the ride and use runs of the headless
checks come from gen_timelines.py. Run after gen_hud.py and before gen_traffic.py, whose checks see
these colliders:
    python3 scripts/content/gen_use.py [path/to/content]
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_animals as ga  # noqa: E402
import gen_world as gw  # noqa: E402
import world_block as wb  # noqa: E402
import world_models as wm  # noqa: E402
from world_block import Ids, v3  # noqa: E402

ID_FIRST, ID_LAST = 28000, 28999

# where the town's spawn stood in the street (the runs of the headless checks start there) and the objects around it
SPAWN = (0.0, 12.0)
DOOR_AT = (0.0, -10.0)
HORSE_AT = (-0.4, 22.0)
WAGON_AT = (-4.6, 18.5)
CRATE_AT = (5.0, 4.0)
BOTTLE_AT = (-5.0, 4.0)

# layer of the usable detection boxes: one of the hub's usable-object layers (its mask 13312 holds 10, 12, 13)
USABLE_LAYER = 10

# the use block's lines
LOC_OPEN, LOC_TAKE, LOC_RIDE, LOC_DROP, LOC_DRIVE, LOC_PICK_UP = 1, 4, 7, 8, 9, 13
# ClassInventory::ClassItem of the bottle: collection Food (2)
BOTTLE_ITEM = {"collection": 2, "index": 1}

# SC_Man::EnumAnim values
ANIM = {"reset": -1, "none": 0, "mount_right": 6, "mount_left": 5, "dismount_right": 8, "dismount_left": 7,
        "get_wagon_01_left": 34, "get_wagon_01_right": 35, "leave_wagon_01_left": 36, "leave_wagon_01_right": 37,
        "sitting_wagon_01": 38}
# ClassUse::ClassAction::EnumCondition
NONE, ANIMATION_EVENT, ANIMATION_START, ANIMATION_END = 0, 1, 2, 3
USE_OBJECT = 1


# --- models ------------------------------------------------------------------------------------------------------

def door_leaf():
    m = wm.Model("Door_Leaf")
    # the hinge runs along the leaf's left edge, at its local origin
    m.box("Planks_Brown", (0.5, 1.05, 0), (1.0, 2.1, 0.06))
    for y in (0.35, 1.75):
        m.box("Wood_Dark", (0.5, y, 0.04), (0.96, 0.12, 0.03))
    m.box("Metal", (0.88, 1.0, 0.06), (0.06, 0.06, 0.06))
    return m


def door_frame():
    m = wm.Model("Door_Frame")
    for x in (-0.08, 1.08):
        m.box("Wood_Dark", (x, 1.15, 0), (0.14, 2.3, 0.14))
    m.box("Wood_Dark", (0.5, 2.27, 0), (1.3, 0.14, 0.14))
    return m


def horse():
    m = wm.Model("Horse_Saddled")
    # the legs are the four-legged body's own (gen_animals.legged_body), moved by its animator
    m.box("Planks_Brown", (0, 1.25, 0), (0.6, 0.65, 1.7))
    m.box("Planks_Brown", (0, 1.65, 0.95), (0.3, 0.8, 0.35), 0.0)
    m.box("Planks_Brown", (0, 1.95, 1.25), (0.26, 0.3, 0.6))
    m.box("Wood_Dark", (0, 1.35, -0.9), (0.1, 0.6, 0.1))
    # saddle and bags
    m.box("Wood_Dark", (0, 1.6, 0.05), (0.64, 0.1, 0.55))
    for sx in (-0.34, 0.34):
        m.box("Wood_Dark", (sx, 1.2, -0.35), (0.1, 0.3, 0.35))
    return m


def wagon():
    m = wm.Model("Wagon")
    m.box("Planks_Brown", (0, 0.95, 0), (1.6, 0.15, 3.4))
    for sx in (-0.78, 0.78):
        m.box("Planks_Grey", (sx, 1.25, 0), (0.06, 0.45, 3.4))
    m.box("Planks_Grey", (0, 1.25, -1.68), (1.6, 0.45, 0.06))
    m.box("Wood_Dark", (0, 1.3, 1.2), (1.4, 0.12, 0.4))
    for sx in (-0.85, 0.85):
        for sz in (-1.1, 1.1):
            m.cylinder("Wood_Dark", (sx, 0.5, sz), 0.5, 0.08, 10)
    m.box("Wood_Dark", (0, 0.8, 2.4), (0.12, 0.1, 1.6))
    return m


def bottle():
    m = wm.Model("Bottle")
    m.cylinder("Window", (0, 0.12, 0), 0.04, 0.24, 8)
    m.cylinder("Window", (0, 0.3, 0), 0.015, 0.12, 6)
    return m


def save_models(resources):
    models = {}
    for make in (door_leaf, door_frame, horse, wagon, bottle):
        m = make()
        m.save(os.path.join(resources, "Models", "Props", m.name + ".glb"), {})
        models[m.name] = m
    return models


# --- scene records -----------------------------------------------------------------------------------------------

def mesh_components(ids, m):
    return [{"type": "MeshFilter", "id": ids(), "fields": {"mesh": "Models/Props/%s#%s" % (m.name, m.name)}},
            {"type": "MeshRenderer", "id": ids(),
             "fields": {"materials": [wm.material_path(k) for k in m.keys()], "shadow_casting": True,
                        "receive_shadows": True}}]


def call(target, component, method):
    return {"target": target, "component": component, "method": method, "dynamic": True, "arguments": []}


def event(calls, index=-1):
    return {"Event": calls, "index": index}


def step(anim, use=NONE, can_use=NONE, end=NONE):
    return {"anim": ANIM[anim], "use_condition": use, "can_use_condition": can_use, "end_use_condition": end}


def box(ids, center, size, trigger, component_id=None):
    fields = {"is_trigger": trigger, "center": v3(*center), "size": v3(*size)}
    return {"type": "BoxCollider", "id": component_id if component_id is not None else ids(), "fields": fields}


def door_objects(ids, ground, models):
    x, z = DOOR_AT
    y = round(ground.height(x, z), 3)
    root, leaf, detect = ids(), ids(), ids()
    use_id, door_id, hinge_id, detect_box = ids(), ids(), ids(), ids()
    frame = {"id": root, "name": "Door_Use", "position": v3(x, y, z), "rotation": v3(0, 180, 0),
             "components": mesh_components(ids, models["Door_Frame"]) + [
                 {"type": "SC_Use_Object", "id": use_id,
                  "fields": {"activate": True,
                             "detection": {"raycast": True, "collider": detect_box},
                             "use": {"options": [{"name": "Open", "visual": {"title": {"block": "use",
                                                                                         "line": LOC_OPEN},
                                                                               "button": 0},
                                                  "Event": event([call(root, "SC_Door", "Use")])}]}}},
                 {"type": "SC_Door", "id": door_id,
                  "fields": {"joint": hinge_id, "open_angle": 100, "close_angle": 0}}]}
    body = {"id": leaf, "name": "Door_Leaf", "parent": root, "position": v3(0, 0.02, 0),
            "components": mesh_components(ids, models["Door_Leaf"]) + [
                {"type": "Rigidbody", "id": ids(), "fields": {"mass": 20, "use_gravity": False, "angular_drag": 2}},
                box(ids, (0.5, 1.05, 0), (1.0, 2.1, 0.06), False),
                {"type": "HingeJoint", "id": hinge_id,
                 "fields": {"anchor": v3(0, 0, 0), "axis": v3(0, 1, 0), "use_limits": True,
                            "limits": {"min": -5, "max": 110}, "use_spring": True,
                            "spring": {"spring": 60, "damper": 8, "target_position": 0}}}]}
    detection = {"id": detect, "name": "Door_Use_Ray", "parent": root, "layer": USABLE_LAYER,
                 "position": v3(0.5, 0, 0),
                 "components": [box(ids, (0, 1.2, 0), (8.6, 2.4, 0.3), True, detect_box)]}
    return [frame, body, detection]


def entry(ids, vehicle_id, component, name, parent, position, seat, door_index, title, get, leave, size):
    obj, trig, usable = ids(), ids(), ids()
    option = {"name": name, "visual": {"title": {"block": "use", "line": title}, "button": 0},
              "Event": event([call(vehicle_id, component, "Use")], seat),
              "actions": [step(get, use=ANIMATION_END), step("none", can_use=ANIMATION_START),
                          step(leave, use=ANIMATION_EVENT, end=ANIMATION_END)]}
    return trig, {"id": obj, "name": "Entry_%d" % door_index, "parent": parent, "position": v3(*position),
                  "components": [
                      box(ids, (0, 1.0, 0), size, True),
                      {"type": "SC_Use_Trigger", "id": trig, "fields": {"index": seat, "use_object": usable}},
                      {"type": "SC_Use_Object", "id": usable,
                       "fields": {"detection": {"raycast": False, "trigger": trig},
                                  "use": {"action": USE_OBJECT,
                                          "attach": {"point": obj, "distance": 0, "speed": 1},
                                          "EventStart": event([call(vehicle_id, component, "StartUse")],
                                                              door_index),
                                          "options": [option]}}}]}


def vehicle_objects(ids, ground, models, name, at, yaw, component, seats, entries, cameras, extra_fields,
                    trigger_size):
    x, z = at
    y = round(ground.height(x, z), 3)
    root, vehicle_id = ids(), ids()
    objects = []
    places = []
    for seat_name, position, driveable, anim in seats:
        point = ids()
        objects.append({"id": point, "name": seat_name, "parent": root, "position": v3(*position),
                        "components": []})
        places.append({"driveable": driveable, "point": point, "anim": ANIM[anim]})
    doors = []
    for door_index, (entry_name, position, seat, exit_direction, title, get, leave) in enumerate(entries):
        trig, obj = entry(ids, root, component, entry_name, root, position, seat, door_index, title, get, leave,
                          trigger_size)
        objects.append(obj)
        doors.append({"place": seat, "force_exit_direction": v3(*exit_direction), "trigger": trig})
    fields = {"cameras": cameras, "places": places, "door_places": doors,
              "move": {"speed": 1.5, "speed_level_max": 3}}
    fields.update(extra_fields)
    model = models[name]
    root_obj = {"id": root, "name": name, "position": v3(x, y, z), "rotation": v3(0, yaw, 0),
                "components": mesh_components(ids, model) + [
                    {"type": "Rigidbody", "id": ids(), "fields": {"mass": 400, "is_kinematic": True}},
                    {"type": component, "id": vehicle_id, "fields": fields}]}
    return [root_obj] + objects, vehicle_id


def horse_objects(ids, ground, models):
    seats = [("Saddle", (0, 0.75, 0.05), True, "sitting_wagon_01")]
    entries = [("Ride", (0.95, 0, -0.4), 0, (1, 0, 0), LOC_RIDE, "mount_right", "dismount_right"),
               ("Ride", (-0.95, 0, -0.4), 0, (-1, 0, 0), LOC_RIDE, "mount_left", "dismount_left")]
    # the entries' volumes reach round the horse's flanks and rump: a man coming from the south finds one
    bag, bag_inventory = ids(), ids()
    objects, _ = vehicle_objects(ids, ground, models, "Horse_Saddled", HORSE_AT, 0, "SC_Rider", seats, entries,
                                 [1, 2], {"baggage": bag_inventory}, (2.6, 2.0, 2.4))
    objects[0]["components"].append(box(ids, (0, 1.25, 0), (0.6, 1.0, 1.8), False))
    # the horse walks under its rider's input: its four-legged body on an upright body of its own
    for c in objects[0]["components"]:
        if c["type"] == "Rigidbody":
            c["fields"] = {"mass": 500, "is_kinematic": False, "angular_drag": 2.0, "constraints": 16 | 64}
    unit = ids()
    horse_fields, horse_body = ga.legged_body("Horse", ids, objects[0]["id"], unit)
    horse_fields.update({"health": 100, "health_max": 100, "move": {"speed": 2.0, "speed_level_max": 3}})
    objects[0]["components"].append({"type": "SC_Horse", "id": unit, "fields": horse_fields})
    objects += horse_body
    # the saddlebags' item list (the bags are part of the horse's model)
    objects.append({"id": bag, "name": "Saddlebag", "parent": objects[0]["id"], "position": v3(0, 1.2, -0.35),
                    "components": [{"type": "SC_Inventory", "id": bag_inventory,
                                    "fields": {"inventory": {"limited": True, "lenght": 6}}}]})
    return objects


def wagon_objects(ids, ground, models):
    seats = [("Driver", (-0.35, 0.85, 1.2), True, "sitting_wagon_01"),
             ("Passenger", (0.35, 0.85, 1.2), False, "sitting_wagon_01")]
    entries = [("Drive", (-1.3, 0, 1.0), 0, (-1, 0, 0), LOC_DRIVE, "get_wagon_01_left", "leave_wagon_01_left"),
               ("Ride", (1.3, 0, 1.0), 1, (1, 0, 0), LOC_RIDE, "get_wagon_01_right", "leave_wagon_01_right")]
    objects, _ = vehicle_objects(ids, ground, models, "Wagon", WAGON_AT, 0, "SC_Vehicle", seats, entries, [1, 2],
                                 {"traffic_unit": 2}, (1.6, 2.0, 2.0))
    objects[0]["components"].append(box(ids, (0, 1.0, 0), (1.6, 0.9, 3.4), False))
    return objects


def pickup_objects(ids, ground, models):
    """The crate is carried ("PickUp", then "Drop"); the bottle goes into the inventory ("PickUp"). Each is found
    by the camera ray through a trigger child on the usable layer, switched off while the object is held."""
    objects = []
    for name, at, options, hand, mesh, materials, size, item in (
            ("Crate_Use", CRATE_AT, [("PickUp", LOC_PICK_UP), ("Drop", LOC_DROP)], True, "Models/Props/Crate#Crate",
             ["Materials/Town/Planks_Brown", "Materials/Town/Wood_Dark"], (0.84, 0.8, 0.84), None),
            ("Bottle_Use", BOTTLE_AT, [("PickUp", LOC_TAKE)], False, "Models/Props/Bottle#Bottle",
             [wm.material_path(k) for k in models["Bottle"].keys()], (0.1, 0.36, 0.1), BOTTLE_ITEM)):
        x, z = at
        y = round(ground.height(x, z), 3)
        root, ray, ray_box, usable, pickup = ids(), ids(), ids(), ids(), ids()
        fields = {"name": name.replace("_Use", ""), "pickup": hand,
                  "hide_buttons": []}
        if item:
            fields["inventory_item"] = item
        objects.append({
            "id": root, "name": name, "position": v3(x, y, z),
            "components": [
                {"type": "MeshFilter", "id": ids(), "fields": {"mesh": mesh}},
                {"type": "MeshRenderer", "id": ids(), "fields": {"materials": materials, "shadow_casting": True,
                                                                 "receive_shadows": True}},
                {"type": "Rigidbody", "id": ids(), "fields": {"mass": 10}},
                box(ids, (0, size[1] / 2, 0), size, False),
                {"type": "SC_Use_Object", "id": usable,
                 "fields": {"detection": {"raycast": True, "collider": ray_box},
                            "use": {"options": [
                                {"name": option, "hide": option == "Drop",
                                 "visual": {"title": {"block": "use", "line": title}, "button": slot},
                                 "Event": event([call(root, "SC_Object_Pickup", "Use")])}
                                for slot, (option, title) in enumerate(options)]}}},
                {"type": "SC_Object_Pickup", "id": pickup, "fields": fields}]})
        objects.append({"id": ray, "name": name + "_Ray", "parent": root, "layer": USABLE_LAYER,
                        "position": v3(0, 0, 0),
                        "components": [box(ids, (0, size[1] / 2, 0), (size[0] + 0.3, size[1] + 0.3, size[2] + 0.3),
                                           True, ray_box)]})
    return objects


def main(argv):
    world = wb.WorldBlock(argv, "gen_use", ID_FIRST, ID_LAST, "the usable objects")
    ground = world.ground
    models = save_models(world.resources)
    ids = Ids("gen_use", ID_FIRST, ID_LAST)
    objects = (door_objects(ids, ground, models) + horse_objects(ids, ground, models) +
               wagon_objects(ids, ground, models) + pickup_objects(ids, ground, models))
    world.write(objects)
    print("use ok: %d objects" % len(objects))


if __name__ == "__main__":
    main(sys.argv[1:])
