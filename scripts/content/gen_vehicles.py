#!/usr/bin/env python3
"""The vehicles of the world scene: the railway loop with its train and two stations, and a wagon drawn by two
harnessed horses.

Writes into content/Scenes/SC_World_Map_01.json, in the object and component ids 33000-33999 (every other object
of the scene is kept as it is):
  "Railway_Loop"    a closed track (a SplineContainer) round the valley: along the old line south of the town (past
                    its station), up the east side, back along the north and down the west side; its rails (5 m
                    pieces laid along the curve, none where the old line's rails already lie) are its children
  "Station_South", "Station_North"   the two SC_Train_Stations on the loop: by the old station's platform, and at a
                    platform of their own north of the town
  "Train"           the locomotive (holding the SC_Train_Controller, its animator "Speed" turning the wheels, its
                    running sound, horn, bell and smoke) and two wagons with running sounds; rigid bodies without
                    gravity that the controller pulls along the track
  "Wagon_Team"      east of the town: an SC_Wagon with the driver's and a passenger's seat, jointed wheels, two
                    horses (SC_Horse with SC_Harness) tied on breakable hinges, harness points, rein points and its
                    movement sound
and the models content/Resources/Models/Vehicles/*.glb, the train's animator content/Resources/Animators/Train.json,
and the catalogue's vehicle templates content/Resources/Prefabs/Vehicles/*.json (the catalogue's collection Vehicle
names them): entries 0 to 2 ridden horses (SC_Horse, SC_Harness and SC_Rider), 3 to 6 wagons (SC_Wagon with two
horses on breakable hinges, harness points, jointed wheels, rein points and a movement sound); each template's
"Baggage" (hidden until it is the player's own vehicle) holds the baggage's item list, opened with the use key.
The generator stops when the track or the wagon comes near a collider of the scene. Run after the rest of the world
(it checks against every collider written before it), then re-bake the navigation mesh:
    python3 scripts/content/gen_vehicles.py [path/to/content]
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_animals as ga  # noqa: E402
import gen_effects as ge  # noqa: E402
import gen_traffic as gt  # noqa: E402
import gen_use as gu  # noqa: E402
import gen_world as gw  # noqa: E402
import world_block as wb  # noqa: E402
import world_models as wm  # noqa: E402
from world_block import Ids, v3  # noqa: E402

ID_FIRST, ID_LAST = 33000, 33999

# the loop: a rounded rectangle about the town, its south side on the old line (z = -100), its east side beyond the
# lookout rock and its ramp, its south-west corner a wide curve that meets the line well east of the old buffer stop
LOOP_HALF, LOOP_EAST, LOOP_WEST, CORNER_RADIUS, WIDE_RADIUS = 100.0, 160.0, -100.0, 40.0, 70.0
KNOT_SPACING = 5.0
# the rails' top over the ground and how far the cars keep from every collider of the scene
RAIL_TOP = 0.36
TRACK_CLEARANCE = 3.5
RAIL_PIECE = 5.0
# the stations: by the old station (26, -89.6) and north of the town, platforms on the outer side
STATIONS = [("Station_South", (26.0, -100.0)), ("Station_North", (0.0, 100.0))]
STOP_TIME = 20.0
# a train braking at TRAIN_ACCELERATION from TRAIN_SPEED comes to a stand 25 units on: within the stop distance
STOP_DISTANCE = 30.0
# the train: locomotive and two wagons, 10 apart along the track
WAGON_SPACING = 10.0
TRAIN_SPEED = 10.0
TRAIN_ACCELERATION = 2.0
WHEEL_RADIUS = 0.6
# the harnessed wagon on the open ground east of the town, facing north, and its horses ahead of it
TEAM_AT, TEAM_YAW = (28.0, 10.0), 0.0
HORSE_X = (-0.6, 0.6)
HORSE_Z = 3.6
HORSE_BREAK_FORCE = 60000.0
WHEEL_BREAK_FORCE = 80000.0

SPEED_PARAMETER = "Speed"


# --- the loop --------------------------------------------------------------------------------------------------

def loop_points():
    """Points every KNOT_SPACING along the loop, running east along the south side first, with their heading."""
    h, e, w, r, wide = LOOP_HALF, LOOP_EAST, LOOP_WEST, CORNER_RADIUS, WIDE_RADIUS
    pieces = []

    def line(x0, z0, x1, z1):
        pieces.append(("line", (x0, z0), (x1, z1)))

    def arc(cx, cz, radius, a0, a1):
        pieces.append(("arc", (cx, cz, radius), (a0, a1)))

    # counter-clockwise seen from above (+x east, +z north): south side east, east side north, north side west,
    # west side south, then the wide curve back to the south side
    line(w + wide, -h, e - r, -h)
    arc(e - r, -h + r, r, -90.0, 0.0)
    line(e, -h + r, e, h - r)
    arc(e - r, h - r, r, 0.0, 90.0)
    line(e - r, h, w + r, h)
    arc(w + r, h - r, r, 90.0, 180.0)
    line(w, h - r, w, -h + wide)
    arc(w + wide, -h + wide, wide, 180.0, 270.0)
    points = []
    for kind, a, b in pieces:
        if kind == "line":
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            n = max(1, int(round(length / KNOT_SPACING)))
            for i in range(n):
                k = i / n
                points.append((a[0] + (b[0] - a[0]) * k, a[1] + (b[1] - a[1]) * k))
        else:
            cx, cz, radius = a
            a0, a1 = b
            length = math.radians(a1 - a0) * radius
            n = max(1, int(round(length / KNOT_SPACING)))
            for i in range(n):
                t = math.radians(a0 + (a1 - a0) * i / n)
                points.append((cx + radius * math.cos(t), cz + radius * math.sin(t)))
    return points


def track_height(ground, x, z):
    """The rails' foot: the highest ground within two units, so that no car scrapes a bump."""
    return max(ground.terrain(x + dx, z + dz) for dx in (-2.0, 0.0, 2.0) for dz in (-2.0, 0.0, 2.0))


def spline_knots(ground, points):
    """Closed Bezier knots through the points with Catmull-Rom tangents (a sixth of the chord to either side)."""
    n = len(points)
    ys = [track_height(ground, x, z) for x, z in points]
    # smooth the profile so that the track runs in gentle grades
    for _ in range(3):
        ys = [max(ys[i], (ys[i - 1] + ys[i] + ys[(i + 1) % n]) / 3.0) for i in range(n)]
    knots = []
    for i in range(n):
        p = (points[i][0], ys[i], points[i][1])
        prev = (points[i - 1][0], ys[i - 1], points[i - 1][1])
        nxt = (points[(i + 1) % n][0], ys[(i + 1) % n], points[(i + 1) % n][1])
        t = [(nxt[k] - prev[k]) / 6.0 for k in range(3)]
        knots.append({"position": v3(*p), "tangent_in": v3(-t[0], -t[1], -t[2]),
                      "tangent_out": v3(*t), "rotation": {"x": 0, "y": 0, "z": 0, "w": 1}})
    return knots, ys


def check_clear(boxes, points, what, clearance):
    for x, z in points:
        for b in boxes:
            if gt._point_box_distance(x, z, b) < clearance:
                sys.exit("gen_vehicles: %s passes %.1f from %s at (%.1f, %.1f)" % (what, clearance, b[5], x, z))


# --- models ----------------------------------------------------------------------------------------------------

def rail_piece():
    """RAIL_PIECE metres of track along x: ballast, sleepers and two rails, like the old line's."""
    m = wm.Model("Rail_Piece")
    m.box("Stone", (0, 0.06, 0), (RAIL_PIECE + 0.2, 0.12, 3.0))
    n = int(RAIL_PIECE / 0.65)
    for i in range(n):
        m.box("Wood_Dark", (-RAIL_PIECE / 2 + (i + 0.5) * RAIL_PIECE / n, 0.17, 0), (0.24, 0.1, 2.4))
    for z in (-0.72, 0.72):
        m.box("Metal", (0, 0.29, z), (RAIL_PIECE + 0.1, 0.14, 0.08))
    return m


def platform():
    m = wm.Model("Train_Platform")
    m.box("Planks_Grey", (0, 0.3, 0), (14.0, 0.6, 3.0))
    for x in (-5.5, 5.5):
        m.box("Wood_Dark", (x, 1.9, 0.9), (0.18, 2.6, 0.18))
    m.box("Tin", (0, 3.25, 0.6), (12.5, 0.1, 2.4))
    m.box("Paint_White", (0, 2.6, 1.2), (2.6, 0.6, 0.08))
    return m


def locomotive():
    """Boiler, cab, chimney and cow-catcher along +z; the driving wheels are objects of their own."""
    m = wm.Model("Locomotive")
    m.box("Metal", (0, 0.75, 0), (2.2, 0.3, 8.0))
    m.cylinder("Paint_Red", (0, 1.9, 1.0), 0.85, 0.01, 12)
    m.box("Metal", (0, 1.9, 0.8), (1.6, 1.6, 4.8))
    m.box("Paint_Red", (0, 2.2, -2.5), (2.3, 2.4, 2.6))
    m.box("Wood_Dark", (0, 3.5, -2.5), (2.5, 0.15, 2.9))
    m.cylinder("Metal", (0, 2.7, 2.6), 0.22, 1.2, 10, top_radius=0.38)
    m.box("Paint_Red", (0, 0.6, 4.2), (1.8, 0.5, 0.6))
    m.box("Lamp", (0, 2.9, 3.3), (0.35, 0.35, 0.2))
    return m


def train_wagon():
    m = wm.Model("Train_Wagon")
    m.box("Metal", (0, 0.75, 0), (2.2, 0.3, 7.4))
    m.box("Planks_Red", (0, 2.0, 0), (2.4, 2.2, 7.0))
    m.box("Tin", (0, 3.2, 0), (2.6, 0.15, 7.3))
    for z in (-2.2, 0.0, 2.2):
        for x in (-1.22, 1.22):
            m.box("Window", (x, 2.2, z), (0.04, 0.8, 1.0))
    return m


def train_wheel():
    """A wheel about x (its axle), for the locomotive's animator to turn."""
    m = wm.Model("Train_Wheel")
    for x in (-1.0, 1.0):
        m.box("Metal", (x, 0, 0), (0.12, WHEEL_RADIUS * 2, WHEEL_RADIUS * 0.5))
        m.box("Metal", (x, 0, 0), (0.12, WHEEL_RADIUS * 0.5, WHEEL_RADIUS * 2))
    m.box("Metal", (0, 0, 0), (2.0, 0.1, 0.1))
    return m


def team_wagon():
    """The wagon's box and shafts; its wheels are objects of their own."""
    m = wm.Model("Team_Wagon")
    m.box("Planks_Brown", (0, 0.95, 0), (1.6, 0.15, 3.4))
    for sx in (-0.78, 0.78):
        m.box("Planks_Grey", (sx, 1.25, 0), (0.06, 0.45, 3.4))
    m.box("Planks_Grey", (0, 1.25, -1.68), (1.6, 0.45, 0.06))
    m.box("Wood_Dark", (0, 1.3, 1.2), (1.4, 0.12, 0.4))
    m.box("Wood_Dark", (0, 0.8, 2.6), (0.12, 0.1, 2.0))
    m.box("Wood_Dark", (0, 0.8, 3.5), (1.6, 0.08, 0.08))
    return m


def covered_wagon():
    m = team_wagon()
    m.name = "Covered_Wagon"
    for z in (-1.4, -0.45, 0.5):
        m.box("Wood_Dark", (0, 2.1, z), (1.7, 0.08, 0.08))
    m.box("Paint_White", (0, 2.15, -0.45), (1.66, 0.06, 2.6))
    for sx in (-0.81, 0.81):
        m.box("Paint_White", (sx, 1.75, -0.45), (0.04, 0.8, 2.6))
    return m


def stagecoach():
    m = team_wagon()
    m.name = "Stagecoach"
    m.box("Planks_Red", (0, 1.9, -0.4), (1.6, 1.3, 2.4))
    m.box("Window", (-0.81, 2.0, -0.4), (0.04, 0.6, 0.9))
    m.box("Window", (0.81, 2.0, -0.4), (0.04, 0.6, 0.9))
    m.box("Wood_Dark", (0, 2.6, -0.4), (1.7, 0.1, 2.5))
    return m


def freight_wagon():
    m = team_wagon()
    m.name = "Freight_Wagon"
    for z in (-1.0, 0.2):
        m.box("Planks_Brown", (0, 1.45, z), (1.2, 0.8, 1.0))
    return m


def team_wheel():
    m = wm.Model("Team_Wheel")
    m.box("Wood_Dark", (0, 0, 0), (0.08, 1.0, 0.2))
    m.box("Wood_Dark", (0, 0, 0), (0.08, 0.2, 1.0))
    m.box("Wood_Dark", (0, 0, 0), (0.1, 0.72, 0.72), 45.0)
    return m


def team_horse():
    """A draught horse with a collar, facing +z."""
    m = wm.Model("Team_Horse")
    # the legs are the four-legged body's own (gen_animals.legged_body), moved by its animator
    m.box("Planks_Brown", (0, 1.25, 0), (0.6, 0.65, 1.7))
    m.box("Planks_Brown", (0, 1.65, 0.95), (0.3, 0.8, 0.35))
    m.box("Planks_Brown", (0, 1.95, 1.25), (0.26, 0.3, 0.6))
    m.box("Wood_Dark", (0, 1.35, -0.9), (0.1, 0.6, 0.1))
    return m


def strap():
    m = wm.Model("Harness_Strap")
    m.box("Wood_Dark", (0, 0, 0), (0.7, 0.12, 0.12))
    return m


def rein():
    m = wm.Model("Harness_Rein")
    m.box("Wood_Dark", (0, 0, 0.4), (0.03, 0.03, 0.8))
    return m


MODELS = (rail_piece, platform, locomotive, train_wagon, train_wheel, team_wagon, covered_wagon, stagecoach,
          freight_wagon, team_wheel, team_horse, strap, rein)


def save_models(resources):
    models = {}
    for make in MODELS:
        m = make()
        folder = os.path.join(resources, "Models", "Vehicles")
        os.makedirs(folder, exist_ok=True)
        m.save(os.path.join(folder, m.name + ".glb"), {})
        models[m.name] = m
    return models


def mesh(ids, m, shadows=True):
    return [{"type": "MeshFilter", "id": ids(), "fields": {"mesh": "Models/Vehicles/%s#%s" % (m.name, m.name)}},
            {"type": "MeshRenderer", "id": ids(),
             "fields": {"materials": [wm.material_path(k) for k in m.keys()], "shadow_casting": shadows,
                        "receive_shadows": True}}]


def sound(ids, clip, loop, volume=1.0, max_distance=120.0):
    return {"type": "AudioSource", "id": ids(),
            "fields": {"clip": "Sounds/%s.wav" % clip, "loop": loop, "play_on_awake": False, "volume": volume,
                       "spatial_blend": 1.0, "min_distance": 4.0, "max_distance": max_distance, "rolloff_mode": 1}}


def box_collider(ids, center, size):
    return {"type": "BoxCollider", "id": ids(), "fields": {"center": v3(*center), "size": v3(*size)}}


def yaw_of(dx, dz):
    return math.degrees(math.atan2(dx, dz))


# --- the railway -----------------------------------------------------------------------------------------------

def railway_objects(ids, ground, models, points, knots, ys):
    root = ids()
    container = ids()
    objects = [{"id": root, "name": "Railway_Loop", "components": [
        {"type": "SplineContainer", "id": container, "fields": {"splines": [{"knots": knots, "closed": True}]}}]}]
    # rails along the loop, each piece on the chord between two points RAIL_PIECE apart
    n = len(points)
    for i in range(n):
        (x0, z0), (x1, z1) = points[i], points[(i + 1) % n]
        xm, zm = (x0 + x1) / 2, (z0 + z1) / 2
        # the old line's own rails lie along z = -100 east of its buffer stop
        if abs(z0 - gw.RAIL_Z) < 0.5 and abs(z1 - gw.RAIL_Z) < 0.5 and min(x0, x1) >= gw.RAIL_X0:
            continue
        y = (ys[i] + ys[(i + 1) % n]) / 2
        objects.append({"id": ids(), "name": "Rail", "parent": root, "position": v3(xm, y, zm),
                        "rotation": v3(0, yaw_of(x1 - x0, z1 - z0) - 90.0, 0),
                        "components": mesh(ids, models["Rail_Piece"], False)})
    return objects, container


def station_objects(ids, ground, models, ys, points):
    objects, stations = [], []
    for name, (x, z) in STATIONS:
        i = min(range(len(points)), key=lambda k: math.hypot(points[k][0] - x, points[k][1] - z))
        y = ys[i]
        station = ids()
        objects.append({"id": station, "name": name, "position": v3(x, y + RAIL_TOP, z),
                        "components": [{"type": "SC_Train_Station", "id": ids(),
                                        "fields": {"stop_distance": STOP_DISTANCE, "stop_time": STOP_TIME,
                                                   "stop_probability": 100}}]})
        stations.append(objects[-1]["components"][0]["id"])
        # the north station's platform; the south one stops at the old station's
        if z > 0:
            objects.append({"id": ids(), "name": name + "_Platform", "parent": station,
                            "position": v3(0, -RAIL_TOP, 3.4), "rotation": v3(0, 180, 0),
                            "components": mesh(ids, models["Train_Platform"])})
    return objects, stations


def train_animator(resources):
    """The locomotive's wheels turn once a second at "Speed" 1."""
    wheels = ["Wheel_%d" % i for i in range(3)]
    curves = [{"target": w, "channel": "rotation.x", "keys": [[0, 0], [0.5, 180], [1, 360]]} for w in wheels]
    controller = {"name": "Train", "parameters": [{"name": SPEED_PARAMETER, "type": "float", "default": 0}],
                  "clips": [{"name": "Wheels", "length": 1.0, "loop": True, "curves": curves}],
                  "layers": [{"name": "Base", "weight": 1, "default_state": "Run",
                              "states": [{"name": "Run", "clip": "Wheels", "speed": 1,
                                          "speed_parameter": SPEED_PARAMETER}]}]}
    gw.write_json(os.path.join(resources, "Animators", "Train.json"), controller)


def smoke_fields():
    system = ge.system((2.0, 3.0), (2.0, 3.0), (0.6, 1.4), (0.75, 0.73, 0.72, 0.55), end_alpha=0.0,
                       end_col=(0.9, 0.9, 0.9), count=None, angle=12.0, radius=0.15, gravity=-0.05, rate=14.0,
                       max_particles=80)
    system["main"]["loop"] = True
    system["main"]["duration"] = 5.0
    return system


def train_objects(ids, ground, models, container, stations, knots):
    root = ids()
    start = knots[0]["position"]
    objects = [{"id": root, "name": "Train", "position": v3(start["x"], start["y"], start["z"]),
                "components": []}]
    cars = []
    for index, (name, model, length) in enumerate((("Locomotive", "Locomotive", 8.4), ("Wagon_1", "Train_Wagon", 7.4),
                                                   ("Wagon_2", "Train_Wagon", 7.4))):
        car, body = ids(), ids()
        components = mesh(ids, models[model]) + [
            box_collider(ids, (0, 2.0, 0), (2.4, 2.6, length)),
            {"type": "Rigidbody", "id": body,
             "fields": {"mass": 20000 if index == 0 else 8000, "use_gravity": False, "angular_drag": 0.5}},
            sound(ids, "ve_train_run" if index == 0 else "ve_wagon_move", True, 1.0 if index == 0 else 0.7)]
        objects.append({"id": car, "name": name, "parent": root,
                        "position": v3(0, 0, -WAGON_SPACING * index), "components": components})
        cars.append((car, components[-1]["id"]))
    loco = cars[0][0]
    loco_obj = objects[1]
    # the wheels the animator turns, by name under the locomotive
    for i, z in enumerate((2.2, 0.6, -1.0)):
        objects.append({"id": ids(), "name": "Wheel_%d" % i, "parent": loco, "position": v3(0, WHEEL_RADIUS, z),
                        "components": mesh(ids, models["Train_Wheel"])})
    for car, _ in cars[1:]:
        for i, z in enumerate((2.6, -2.6)):
            objects.append({"id": ids(), "name": "Wheel_%d" % i, "parent": car,
                            "position": v3(0, WHEEL_RADIUS, z), "components": mesh(ids, models["Train_Wheel"])})
    smoke_obj, smoke = ids(), ids()
    objects.append({"id": smoke_obj, "name": "Smoke", "parent": loco, "position": v3(0, 3.4, 2.6),
                    "rotation": v3(-90, 0, 0),
                    "components": [{"type": "ParticleSystem", "id": smoke, "fields": smoke_fields()},
                                   {"type": "ParticleSystemRenderer", "id": ids(),
                                    "fields": {"materials": [ge.MAT_BLEND], "shadow_casting": False,
                                               "receive_shadows": False, "render_mode": ge.BILLBOARD}}]})
    horn, bell, animator = ids(), ids(), ids()
    loco_obj["components"] += [
        dict(sound(ids, "ve_train_horn", False, 1.0, 400.0), id=horn),
        dict(sound(ids, "ve_train_bell", False, 0.8, 200.0), id=bell),
        {"type": "Animator", "id": animator,
         "fields": {"runtime_animator_controller": "Animators/Train", "speed": 1, "culling_mode": 0}},
        {"type": "SC_Train_Controller", "id": ids(),
         "fields": {"splineContainer": container, "splineIndex": 0, "distanceSamples": 2000,
                    "wagons": [{"transform": car, "localCenterOffset": v3(0, 0, 0), "extraDistanceOffset": 0}
                               for car, _ in cars],
                    "targetSpeed": TRAIN_SPEED, "acceleration": TRAIN_ACCELERATION, "wagonSpacing": WAGON_SPACING,
                    "heightOffset": RAIL_TOP,
                    "move_sounds": [{"audio_source": s, "speed_multiplier": 0.1, "speed_min": 0.3,
                                     "volume_min": 0.4, "volume_max": 1.0, "pich_min": 0.6, "pich_max": 1.3}
                                    for _, s in cars],
                    "horn_sound": horn, "bell_sound": bell, "horn_interval": 25.0,
                    "animator": animator, "animation_wheel_radius": WHEEL_RADIUS,
                    "ps_smoke": smoke, "ps_smoke_angle": v3(-90, 0, 0), "ps_smoke_speed_axis": v3(4, 0, 0),
                    "stations": stations}}]
    return objects


# --- the harnessed wagon ---------------------------------------------------------------------------------------

# SC_Harness::EnumPoint
FRONT = 0


def team_objects(ids, ground, models, wagon_name="Wagon_Team", at=TEAM_AT, yaw=TEAM_YAW, body_model="Team_Wagon"):
    x, z = at
    y = round(ground.height(x, z), 3)
    root, wagon_id, body = ids(), ids(), ids()
    objects = []
    places = []
    for seat_name, position, driveable in (("Driver", (-0.35, 1.35, 1.2), True),
                                           ("Passenger", (0.35, 1.35, 1.2), False)):
        point = ids()
        objects.append({"id": point, "name": seat_name, "parent": root, "position": v3(*position),
                        "components": []})
        places.append({"driveable": driveable, "point": point, "anim": gu.ANIM["sitting_wagon_01"]})
    doors = []
    entries = (("Drive", (-1.3, 0, 1.0), 0, (-1, 0, 0), gu.LOC_DRIVE, "get_wagon_01_left", "leave_wagon_01_left"),
               ("Ride", (1.3, 0, 1.0), 1, (1, 0, 0), gu.LOC_RIDE, "get_wagon_01_right", "leave_wagon_01_right"))
    for door_index, (name, position, seat, exit_direction, title, get, leave) in enumerate(entries):
        trig, obj = gu.entry(ids, root, "SC_Wagon", name, root, position, seat, door_index, title, get, leave,
                             (1.6, 2.0, 2.0))
        objects.append(obj)
        doors.append({"place": seat, "force_exit_direction": v3(*exit_direction), "trigger": trig})
    rein_l, rein_r = ids(), ids()
    for rid, name, sx in ((rein_l, "Rein_Point_L", -0.45), (rein_r, "Rein_Point_R", -0.25)):
        objects.append({"id": rid, "name": name, "parent": root, "position": v3(sx, 1.4, 1.45),
                        "components": []})
    # wheels on hinges about their axles
    wheels = []
    for i, (wx, wz) in enumerate(((-0.88, -1.1), (0.88, -1.1), (-0.88, 1.1), (0.88, 1.1))):
        wheel, joint = ids(), ids()
        objects.append({"id": wheel, "name": "Wheel_%d" % i, "parent": root, "position": v3(wx, 0.5, wz),
                        "components": mesh(ids, models["Team_Wheel"]) + [
                            {"type": "SphereCollider", "id": ids(), "fields": {"radius": 0.5}},
                            {"type": "Rigidbody", "id": ids(), "fields": {"mass": 30}},
                            {"type": "HingeJoint", "id": joint,
                             "fields": {"connected_body": body, "axis": v3(1, 0, 0),
                                        "break_force": WHEEL_BREAK_FORCE}}]})
        wheels.append({"wheel": wheel, "joint": joint, "condition": 0})
    # the horses ahead of the shafts, each tied by a hinge about the upright at its collar
    horses = []
    wagon_components = []
    for i, hx in enumerate(HORSE_X):
        horse, harness, body_h, unit = ids(), ids(), ids(), ids()
        strap_obj, rein_lo, rein_ro = ids(), ids(), ids()
        horse_fields, horse_body = ga.legged_body("Horse", ids, horse, unit)
        horse_fields.update({"health": 100, "health_max": 100, "harness": harness,
                             "move": {"speed": 1.5, "speed_level_max": 3}})
        horse_obj = {"id": horse, "name": "Horse_%d" % i, "parent": root, "position": v3(hx, 0, HORSE_Z),
                     "components": mesh(ids, models["Team_Horse"]) + [
                         box_collider(ids, (0, 1.25, 0), (0.6, 1.0, 1.8)),
                         {"type": "Rigidbody", "id": body_h,
                          "fields": {"mass": 500, "angular_drag": 2.0, "constraints": 16 | 64}},
                         {"type": "SC_Horse", "id": unit, "fields": horse_fields},
                         {"type": "SC_Harness", "id": harness,
                          "fields": {"rein_l": rein_lo, "rein_r": rein_ro,
                                     "points": [{"type": FRONT, "point": strap_obj}]}}]}
        objects.append(horse_obj)
        objects += horse_body
        objects.append({"id": strap_obj, "name": "Collar_Strap", "parent": horse,
                        "position": v3(0, 1.5, 0.7), "components": mesh(ids, models["Harness_Strap"], False)})
        for rid, name, sx in ((rein_lo, "Rein_L", -0.12), (rein_ro, "Rein_R", 0.12)):
            objects.append({"id": rid, "name": name, "parent": horse, "position": v3(sx, 1.9, 1.3),
                            "rotation": v3(0, 180, 0),
                            "components": mesh(ids, models["Harness_Rein"], False)})
        point = ids()
        objects.append({"id": point, "name": "Harness_Point_%d" % i, "parent": root,
                        "position": v3(hx, 0.85, 3.5), "components": []})
        joint = ids()
        wagon_components.append({"type": "HingeJoint", "id": joint,
                                 "fields": {"connected_body": body_h, "anchor": v3(hx, 1.0, HORSE_Z - 0.9),
                                            "axis": v3(0, 1, 0), "break_force": HORSE_BREAK_FORCE,
                                            "use_limits": True, "limits": {"min": -35, "max": 35}}})
        horses.append({"horse": unit, "joint": joint,
                       "harness_points": [{"type": FRONT, "point": point}]})
    move_sound = sound(ids, "ve_wagon_move", True, 0.8, 60.0)
    fields = {"cameras": [1, 2], "places": places, "door_places": doors, "traffic_unit": 2,
              "move": {"speed": 1.5, "speed_level_max": 3}, "horses": horses, "wheels": wheels,
              "sounds": {"sound_move": {"audio_source": move_sound["id"], "speed_min": 0.3,
                                        "volume_multiplier": 0.3, "pich_multiplier": 0.15}},
              "rein_point_l": rein_l, "rein_point_r": rein_r}
    root_obj = {"id": root, "name": wagon_name, "position": v3(x, y, z), "rotation": v3(0, yaw, 0),
                "components": mesh(ids, models[body_model]) + [
                    box_collider(ids, (0, 1.1, 0), (1.6, 0.7, 3.4)),
                    {"type": "Rigidbody", "id": body, "fields": {"mass": 400, "angular_drag": 1.0}},
                    move_sound,
                    {"type": "SC_Wagon", "id": wagon_id, "fields": fields}] + wagon_components}
    return [root_obj] + objects


# --- the catalogue's vehicle templates --------------------------------------------------------------------------

# the catalogue's collection Vehicle: 0 to 2 ridden horses, 3 to 6 wagons (by the lines of the block "vehicle")
VEHICLE_COLLECTION = 4
HORSE_TEMPLATES = ["Horse_Mustang", "Horse_Appaloosa", "Horse_Thoroughbred"]
WAGON_TEMPLATES = [("Wagon_Buckboard", "Team_Wagon"), ("Wagon_Covered", "Covered_Wagon"),
                   ("Wagon_Stagecoach", "Stagecoach"), ("Wagon_Freight", "Freight_Wagon")]


class FlatGround:
    def height(self, x, z):
        return 0.0


def template_ids():
    ids = Ids("gen_vehicles", ID_FIRST, ID_LAST)
    ids.next = 1
    return ids


# a ridden horse drives the lanes of small vehicles (the canyon track among them)
SMALL_VEHICLE = 2


# the own vehicle's baggage: where its item list sits on a template (the horse's saddlebags, the wagon's tailboard),
# the camera ray's box round it and its slots
HORSE_BAGGAGE = ((0, 1.2, -0.35), (0.9, 0.45, 0.5))
WAGON_BAGGAGE = ((0, 1.2, -1.7), (1.4, 0.6, 0.4))
BAGGAGE_SLOTS = 6


def baggage_objects(ids, root, place):
    """The baggage: an item list opened beside the player's own inventory ("Open_Inventory"), found by the camera
    ray through a trigger child on the usable layer. It starts hidden; the player's own vehicle shows it and fills
    it from his saved vehicle record. Returns the objects and the list's component id (the vehicle's baggage)."""
    position, size = place
    bag, inventory, usable, ray, ray_box = ids(), ids(), ids(), ids(), ids()
    option = {"name": "Open_Inventory", "visual": {"title": {"block": "use", "line": gu.LOC_OPEN}, "button": 0},
              "Event": gu.event([gu.call(bag, "SC_Inventory", "Use")])}
    objects = [{"id": bag, "name": "Baggage", "parent": root, "active": False, "position": gw.v3(*position),
                "components": [
                    {"type": "SC_Inventory", "id": inventory,
                     "fields": {"open_inventory": True, "open_player_inventory": True,
                                "inventory": {"limited": True, "lenght": BAGGAGE_SLOTS,
                                              "header": {"block": "use", "line": gu.LOC_OPEN}}}},
                    {"type": "SC_Use_Object", "id": usable,
                     "fields": {"activate": True, "detection": {"raycast": True, "collider": ray_box},
                                "use": {"options": [option]}}}]},
               {"id": ray, "name": "Baggage_Ray", "parent": bag, "layer": gu.USABLE_LAYER,
                "position": gw.v3(0, 0, 0), "components": [gu.box(ids, (0, 0, 0), size, True, ray_box)]}]
    return objects, inventory


def horse_template():
    """A ridden horse: the saddle seat and two entries (SC_Rider) beside the horse itself (SC_Horse) and its reins
    (SC_Harness), on a body that stays upright."""
    ids = template_ids()
    models = {"Horse_Saddled": gu.horse()}
    seats = [("Saddle", (0, 0.75, 0.05), True, "sitting_wagon_01")]
    entries = [("Ride", (0.95, 0, -0.4), 0, (1, 0, 0), gu.LOC_RIDE, "mount_right", "dismount_right"),
               ("Ride", (-0.95, 0, -0.4), 0, (-1, 0, 0), gu.LOC_RIDE, "mount_left", "dismount_left")]
    objects, _ = gu.vehicle_objects(ids, FlatGround(), models, "Horse_Saddled", (0.0, 0.0), 0, "SC_Rider", seats,
                                    entries, [1, 2], {"traffic_unit": SMALL_VEHICLE}, (2.6, 2.0, 2.4))
    root = objects[0]
    for c in root["components"]:
        if c["type"] == "Rigidbody":
            c["fields"] = {"mass": 500, "is_kinematic": False, "angular_drag": 2.0, "constraints": 16 | 64}
    harness, unit = ids(), ids()
    rein_l, rein_r = ids(), ids()
    horse_fields, horse_body = ga.legged_body("Horse", ids, root["id"], unit)
    horse_fields.update({"health": 100, "health_max": 100, "harness": harness,
                         "move": {"speed": 2.0, "speed_level_max": 3}})
    objects += horse_body
    root["components"] += [gu.box(ids, (0, 1.25, 0), (0.6, 1.0, 1.8), False),
                           {"type": "SC_Horse", "id": unit, "fields": horse_fields},
                           {"type": "SC_Harness", "id": harness,
                            "fields": {"rein_l": rein_l, "rein_r": rein_r, "points": []}}]
    for rid, name, sx in ((rein_l, "Rein_L", -0.12), (rein_r, "Rein_R", 0.12)):
        objects.append({"id": rid, "name": name, "parent": root["id"], "position": v3(sx, 1.9, 1.3),
                        "rotation": v3(0, 180, 0), "components": [
                            {"type": "MeshFilter", "id": ids(),
                             "fields": {"mesh": "Models/Vehicles/Harness_Rein#Harness_Rein"}},
                            {"type": "MeshRenderer", "id": ids(),
                             "fields": {"materials": [wm.material_path("Wood_Dark")], "shadow_casting": False,
                                        "receive_shadows": True}}]})
    add_baggage(ids, objects, HORSE_BAGGAGE)
    return {"objects": objects}


def add_baggage(ids, objects, place):
    """Gives the template's vehicle (its root's SC_Vehicle kind) the baggage objects."""
    root = objects[0]
    bag_objects, inventory = baggage_objects(ids, root["id"], place)
    vehicle = next(c for c in root["components"] if c["type"] in ("SC_Vehicle", "SC_Rider", "SC_Wagon"))
    vehicle["fields"]["baggage"] = inventory
    objects += bag_objects


def write_templates(resources, models):
    folder = os.path.join(resources, "Prefabs", "Vehicles")
    paths = []
    for name in HORSE_TEMPLATES:
        template = horse_template()
        template["objects"][0]["name"] = name
        gw.write_json(os.path.join(folder, name + ".json"), template)
        paths.append("Prefabs/Vehicles/" + name)
    for name, body_model in WAGON_TEMPLATES:
        ids = template_ids()
        objects = team_objects(ids, FlatGround(), models, name, (0.0, 0.0), 0.0, body_model)
        add_baggage(ids, objects, WAGON_BAGGAGE)
        gw.write_json(os.path.join(folder, name + ".json"), {"objects": objects})
        paths.append("Prefabs/Vehicles/" + name)
    library_path = os.path.join(resources, "SO_Library.json")
    with open(library_path) as f:
        library = json.load(f)
    entries = next(c for c in library["collections"] if c.get("type") == VEHICLE_COLLECTION)["objects"]
    if len(entries) < len(paths):
        sys.exit("gen_vehicles: the catalogue's collection Vehicle has %d entries, not %d" % (len(entries), len(paths)))
    for entry, path in zip(entries, paths):
        entry["prefab_references"] = [path]
    after = json.dumps(library, indent=2) + "\n"
    with open(library_path) as f:
        before = f.read()
    if after != before:
        with open(library_path, "w") as f:
            f.write(after)


def main(argv):
    world = wb.WorldBlock(argv, "gen_vehicles", ID_FIRST, ID_LAST, "the vehicles")
    resources, boxes, ground = world.resources, world.boxes, world.ground
    points = loop_points()
    check_clear(boxes, points, "the railway loop", TRACK_CLEARANCE)
    check_clear(boxes, [(TEAM_AT[0] + dx, TEAM_AT[1] + dz) for dx in (-1.5, 1.5) for dz in (-2.0, 0.0, 2.0, 4.5)],
                "the wagon", 0.5)
    models = save_models(resources)
    train_animator(resources)
    write_templates(resources, models)
    knots, ys = spline_knots(ground, points)
    ids = Ids("gen_vehicles", ID_FIRST, ID_LAST)
    railway, container = railway_objects(ids, ground, models, points, knots, ys)
    stations_objs, stations = station_objects(ids, ground, models, ys, points)
    objects = railway + stations_objs + train_objects(ids, ground, models, container, stations, knots) + \
        team_objects(ids, ground, models)
    world.write(objects)
    print("vehicles ok: %d objects, a loop of %d knots" % (len(objects), len(knots)))


if __name__ == "__main__":
    main(sys.argv[1:])
