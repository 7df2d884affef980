#!/usr/bin/env python3
"""The traffic graphs of the sample town, and the population manager that loads them.

Writes into content/Scenes/SC_World_Map_01.json, in the object and component ids 27000-27999 (every other object
of the scene is kept as it is):
  "Population"               the population manager (World), which loads both graphs when it starts
  "Man_Traffic_Points"       the pedestrian graph (SC_Traffic_Points): the two sidewalks of the street over the
                             porches of the buildings along it (a node before every door), crossings of the street,
                             and paths to the church, the stable and the station's platform; every link two-way
  "Vehicle_Traffic_Points"   the vehicle graph: two lanes of one-way links along each road, right-hand traffic,
                             from the town's street and its junction to the ranch, to the canyon and south to the
                             river; a turn-around at each far end. Roads open to every vehicle carry units (1, 2),
                             the canyon track (2) alone
  "Ramp_NN"                  a ramp wherever a pedestrian link climbs from the ground onto a porch or platform (a
                             man walks up slopes but not up ledges), from id 27100: a tilted box collider and its
                             model of planks, Resources/Models/Town/Ramp_Planks_<rise in cm>.glb

The records are those of the traffic graph's bake: `position` where a man stands (on the committed height map, or
on a porch or platform over it), `rotation` the heading in Euler degrees, `radius`, `units` (absent on pedestrian
nodes) and `points`, the links as indices into the same list. Before writing, the script checks the graph's rules
(every link in range, no node without links, units on every vehicle node, a lane for every vehicle kind that can
reach a fork) and the town's: pedestrian links both ways, every node reachable from every other, and no link
through a building, fence or prop (boxes higher than a step) or nearer to one than the world's mesh lets a man walk.
The ramps are colliders: the chain bakes the world's navigation mesh again after the generators.

Run after gen_world.py and gen_hud.py (it reads the town's layout from gen_world.py and the colliders from the
scene):  python3 scripts/content/gen_traffic.py [path/to/content]
"""
import json
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_world as gw  # noqa: E402
import world_models as wm  # noqa: E402
from world_block import v3  # noqa: E402

ID_FIRST, ID_LAST = 27000, 27999
# the ramps onto the steps take ids from here to the end of the block
RAMP_ID_FIRST = 27100

# units of a lane: open to every vehicle (BigVehicle, SmallVehicle), or a track for small vehicles (SmallVehicle)
EVERY_VEHICLE = [1, 2]
SMALL_VEHICLES = [2]

MAN_RADIUS = 1.0
LANE_RADIUS = 2.0
# a link keeps this far from every box that a man cannot step onto: the world's mesh keeps the agent's radius
# (0.4 m) from them, and its half-metre cells round that out by up to a cell
CLEARANCE = 0.9
# a lane's centre line keeps this far from every such box: about half the width of a small vehicle
LANE_CLEARANCE = 1.0
# boxes whose top lies at most this high are steps (porches, platforms): men walk onto them
STEP_HEIGHT = 0.5
# a node or link this close to a step's edge is on the step (a sidewalk along a porch's front edge walks on it)
STEP_EDGE = 0.01
# nodes along a lane, metres apart
LANE_STEP = 18.0
# a ramp where a pedestrian link climbs onto a step (a man walks up slopes but not up ledges): its run along the
# link, its width and its thickness below the walking surface
RAMP_RUN = 1.0
RAMP_WIDTH = 1.4
RAMP_THICKNESS = 0.1
# ramps closer than this along a step's edge are one
RAMP_MERGE = 0.8
# ids a ramp takes: its object, its collider, its mesh and its renderer
RAMP_IDS = 4
# the ramps are planks like the porches' floors, and sound like them underfoot
RAMP_FLOOR = "Planks_Grey"
RAMP_PHYSIC_MATERIAL = "PhysicMaterials/Wood"
# the ramps' models are this followed by their rise in centimetres
RAMP_MODEL = "Ramp_Planks_"

# The sidewalks: chains of nodes (x, z) along each side of the street, on the porches where there are porches and
# on the ground between, with a node before every door. The west side breaks at the general store, whose goods and
# hitching rail leave no way past (walkers cross the street there), and swerves into the street round the crates and
# the lantern before the store and round the barrels north of the saloon.
WEST_X, EAST_X = -8.2, 8.6
SIDEWALKS = {
    "west": [
        [(WEST_X, z) for z in (-58.0, -48.0, -38.0, -34.0, -28.0, -22.0, -16.0, -12.0)],
        [(WEST_X, -6.5), (WEST_X, -4.5), (WEST_X, -1.0), (-5.0, 2.5)] +
        [(WEST_X, z) for z in (6.5, 10.0, 15.0, 21.0, 24.5, 26.4, 31.0, 34.0, 38.0, 40.0)] +
        [(-9.2, 42.0), (WEST_X, 44.5), (WEST_X, 47.0), (WEST_X, 51.0), (WEST_X, 54.0)],
    ],
    "east": [
        [(EAST_X, z) for z in (-58.0, -48.0, -38.0, -34.0, -28.0, -22.0, -16.0, -12.0, -6.5, -4.5, -1.0, 2.5, 6.5,
                               10.0, 15.0, 21.0, 24.5, 26.4, 31.0, 34.0, 38.0, 40.0, 44.5, 47.0, 51.0, 54.0)],
    ],
}
# the street's crossings: the sidewalk nodes at these z are linked across
CROSSINGS_Z = [-34.0, -12.0, -6.5, 10.0, 26.4, 47.0]
# beyond the street: chains of nodes from a sidewalk node (given by its place), each node linked to the one before
PATHS = [
    # the church, north across the junction
    (("west", 54.0), [(-8.6, 60.0), (-4.0, 63.5), (0.0, 66.3)]),
    (("east", 54.0), [(4.0, 62.0)]),
    # the stable, west of the street's south end
    (("west", -58.0), [(-13.0, -60.5), (-19.0, -60.5)]),
    # south along the road to the station and onto its platform
    (("east", -58.0), [(5.6, -70.0), (5.6, -82.0), (12.0, -91.5), (15.0, -95.5)]),
]
# chains that meet: the two of the church path
PATH_JOINS = [((0.0, 66.3), (4.0, 62.0))]

# the roads, each a polyline of (x, z) from the town outwards, with its lane offset and its units; the street's
# lanes run from the street's south end to the junction north of it, at (0, 56)
STREET_ROAD = ([(0.0, -62.0), (0.0, 56.0)], 2.2, EVERY_VEHICLE)
# the lanes keep to the painted roads, but swing south of the north house on the ranch road and round the west
# house's yard on the canyon track, which the roads' lines run through
RANCH_ROAD = ([(9.0, 57.0), (16.0, 53.0), (30.0, 50.0), (60.0, 53.0), (130.0, 48.0), (200.0, 44.0), (226.0, 44.0)],
              1.8, EVERY_VEHICLE)
CANYON_TRACK = ([(-6.0, 62.0), (-16.0, 66.0), (-20.0, 80.0), (-60.0, 92.0), (-110.0, 112.0), (-160.0, 150.0),
                 (-198.0, 180.0)], 1.5, SMALL_VEHICLES)
# south from the street along the painted road, turning off at its end to the flat by the river
RIVER_ROAD = ([(0.0, -80.0), (0.0, -110.0), (5.0, -170.0), (15.0, -235.0), (27.0, -242.0)], 2.0, EVERY_VEHICLE)


# --- the ground ----------------------------------------------------------------------------------------------------

def read_png16_grey(path):
    """The values of a 16-bit greyscale, non-interlaced PNG, row by row from the top, with its side."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("gen_traffic: %s is not a PNG file" % path)
    pos, idat, header = 8, bytearray(), None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.extend(body)
    if header is None or header[2] != 16 or header[3] != 0 or header[6] != 0:
        sys.exit("gen_traffic: %s is not a 16-bit greyscale PNG" % path)
    width, height = header[0], header[1]
    raw = zlib.decompress(bytes(idat))
    stride, bpp = width * 2, 2
    rows, previous = [], bytearray(stride)
    for j in range(height):
        kind = raw[j * (stride + 1)]
        line = bytearray(raw[j * (stride + 1) + 1:(j + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(struct.unpack(">%dH" % width, bytes(line)))
        previous = line
    if width != height:
        sys.exit("gen_traffic: the height map is not square")
    return width, [v for row in rows for v in row]


class Ground:
    """The terrain's height as the engine reads the committed height map (bilinear between its samples), and the
    tops of the steps on it (porches, platforms)."""

    def __init__(self, resources, steps=()):
        self.side, self.values = read_png16_grey(os.path.join(resources, "Terrain", "World_Height.png"))
        self.steps = list(steps)

    def height(self, x, z):
        """Where a man stands at (x, z): on the terrain, or on a step over it."""
        h = self.terrain(x, z)
        for box in self.steps:
            if _point_box_distance(x, z, box) <= STEP_EDGE:
                h = max(h, box[6])
        return h

    def terrain(self, x, z):
        n = self.side
        u = (x - gw.TERRAIN_CORNER[0]) / gw.TERRAIN_SIZE * (n - 1)
        v = (z - gw.TERRAIN_CORNER[2]) / gw.TERRAIN_SIZE * (n - 1)
        i, j = max(0, min(n - 2, int(math.floor(u)))), max(0, min(n - 2, int(math.floor(v))))
        fu, fv = min(1.0, max(0.0, u - i)), min(1.0, max(0.0, v - j))
        a, b = self.values[j * n + i], self.values[j * n + i + 1]
        c, d = self.values[(j + 1) * n + i], self.values[(j + 1) * n + i + 1]
        value = (a * (1 - fu) + b * fu) * (1 - fv) + (c * (1 - fu) + d * fu) * fv
        return gw.TERRAIN_CORNER[1] + value / 65535.0 * gw.TERRAIN_HEIGHT


# --- the graphs ----------------------------------------------------------------------------------------------------

class Graph:
    def __init__(self, radius):
        self.nodes = []  # [x, y, z, yaw, units or None, links]
        self.radius = radius

    def add(self, x, y, z, units=None):
        self.nodes.append([x, y, z, 0.0, units, []])
        return len(self.nodes) - 1

    def link(self, a, b):
        if b not in self.nodes[a][5]:
            self.nodes[a][5].append(b)

    def link_both(self, a, b):
        self.link(a, b)
        self.link(b, a)

    def face_first_link(self):
        """A node without a heading of its own faces the first node it links to."""
        for node in self.nodes:
            if node[5]:
                to = self.nodes[node[5][0]]
                node[3] = math.degrees(math.atan2(to[0] - node[0], to[2] - node[2]))

    def records(self):
        out = []
        for x, y, z, yaw, units, links in self.nodes:
            record = {"position": v3(x, y, z), "rotation": v3(0.0, round(yaw % 360.0, 2), 0.0),
                      "radius": self.radius}
            if units is not None:
                record["units"] = list(units)
            record["points"] = list(links)
            out.append(record)
        return out


def man_graph(ground):
    g = Graph(MAN_RADIUS)
    sidewalk = {}
    for side, chains in SIDEWALKS.items():
        for chain in chains:
            previous = None
            for x, z in chain:
                i = g.add(x, ground.height(x, z), z)
                sidewalk[(side, z)] = i
                if previous is not None:
                    g.link_both(previous, i)
                previous = i
    for z in CROSSINGS_Z:
        g.link_both(sidewalk[("west", z)], sidewalk[("east", z)])
    placed = {}
    for start, chain in PATHS:
        previous = sidewalk[start]
        for x, z in chain:
            i = g.add(x, ground.height(x, z), z)
            placed[(x, z)] = i
            g.link_both(previous, i)
            previous = i
    for a, b in PATH_JOINS:
        g.link_both(placed[a], placed[b])
    g.face_first_link()
    return g


def lane_points(line, offset, step):
    """Points along a polyline, at each of its corners and evenly between them at most `step` apart, moved `offset`
    to the right of the direction of travel (a left-handed frame: facing +z, +x is on the right), each with its
    heading in degrees."""
    out = []
    for k, ((ax, az), (bx, bz)) in enumerate(zip(line, line[1:])):
        length = math.hypot(bx - ax, bz - az)
        ux, uz = (bx - ax) / length, (bz - az) / length
        n = max(1, int(math.ceil(length / step)))
        last = k == len(line) - 2
        for i in range(n + 1 if last else n):
            t = length * i / n
            out.append((ax + ux * t + uz * offset, az + uz * t - ux * offset, math.degrees(math.atan2(ux, uz))))
    return out


def add_lane(g, ground, points, units):
    first = previous = None
    for x, z, yaw in points:
        i = g.add(x, ground.height(x, z), z, units)
        g.nodes[i][3] = yaw
        if previous is not None:
            g.link(previous, i)
        else:
            first = i
        previous = i
    return first, previous


def add_road(g, ground, road):
    """The road's two lanes: out along its line and back against it; a turn-around joins them at the far end.
    Returns (first and last node of the lane out, first and last node of the lane back)."""
    line, offset, units = road
    out = add_lane(g, ground, lane_points(line, offset, LANE_STEP), units)
    back = add_lane(g, ground, lane_points(list(reversed(line)), offset, LANE_STEP), units)
    g.link(out[1], back[0])
    return out, back


def vehicle_graph(ground):
    g = Graph(LANE_RADIUS)
    # the street northwards (out) to the junction and back south; its south end goes on to the river
    street_line, offset, units = STREET_ROAD
    street_north = add_lane(g, ground, lane_points(street_line, offset, LANE_STEP), units)
    street_south = add_lane(g, ground, lane_points(list(reversed(street_line)), offset, LANE_STEP), units)
    ranch_out, ranch_back = add_road(g, ground, RANCH_ROAD)
    canyon_out, canyon_back = add_road(g, ground, CANYON_TRACK)
    river_out, river_back = add_road(g, ground, RIVER_ROAD)
    # the junction north of the street: from each road into the two others
    for arriving, leaving in ((street_north[1], (ranch_out[0], canyon_out[0])),
                              (ranch_back[1], (street_south[0], canyon_out[0])),
                              (canyon_back[1], (street_south[0], ranch_out[0]))):
        for target in leaving:
            g.link(arriving, target)
    # south of the street the road goes on to the river
    g.link(street_south[1], river_out[0])
    g.link(river_back[1], street_north[0])
    return g


# --- checks --------------------------------------------------------------------------------------------------------

def check_rules(name, g, vehicles):
    """The graph's own rules, the ones the game relies on."""
    count = len(g.nodes)
    for i, (_, _, _, _, units, links) in enumerate(g.nodes):
        if not links:
            sys.exit("gen_traffic: %s node %d has no links" % (name, i))
        for link in links:
            if not 0 <= link < count:
                sys.exit("gen_traffic: %s node %d links to %d, out of range" % (name, i, link))
        if vehicles and (not units or any(u not in (1, 2) for u in units)):
            sys.exit("gen_traffic: %s node %d has no vehicle units" % (name, i))
        if not vehicles and units is not None:
            sys.exit("gen_traffic: %s node %d is a pedestrian node with units" % (name, i))
    if vehicles:
        # the kinds that can be on each node: those it admits, and those that a single link brings
        arrive = [set(n[4]) for n in g.nodes]
        changed = True
        while changed:
            changed = False
            for n, node in enumerate(g.nodes):
                links = node[5]
                for link in links:
                    kinds = arrive[n] if len(links) == 1 else arrive[n] & set(g.nodes[link][4])
                    if not kinds <= arrive[link]:
                        arrive[link] |= kinds
                        changed = True
        for n, node in enumerate(g.nodes):
            if len(node[5]) >= 2:
                for kind in arrive[n]:
                    if not any(kind in g.nodes[link][4] for link in node[5]):
                        sys.exit("gen_traffic: %s node %d forks with no lane for unit %d" % (name, n, kind))


def check_reachable(name, g, two_way):
    count = len(g.nodes)
    for i, node in enumerate(g.nodes):
        if two_way:
            for link in node[5]:
                if i not in g.nodes[link][5]:
                    sys.exit("gen_traffic: %s link %d -> %d is one way" % (name, i, link))
    for start in range(count if not two_way else 1):
        seen, todo = {start}, [start]
        while todo:
            for link in g.nodes[todo.pop()][5]:
                if link not in seen:
                    seen.add(link)
                    todo.append(link)
        if len(seen) != count:
            missing = min(set(range(count)) - seen)
            sys.exit("gen_traffic: %s node %d is not reachable from node %d" % (name, missing, start))


def _euler_yaw_only(o):
    r = o.get("rotation", {})
    if abs(r.get("x", 0.0)) > 1e-6 or abs(r.get("z", 0.0)) > 1e-6:
        return None
    return r.get("y", 0.0)


def _euler_matrix(r):
    """The rotation of Euler angles in degrees (z first, then x, then y) as rows of a 3x3 matrix."""
    ax, ay, az = (math.radians(r.get(k, 0.0)) for k in ("x", "y", "z"))
    sx, cx, sy, cy, sz, cz = math.sin(ax), math.cos(ax), math.sin(ay), math.cos(ay), math.sin(az), math.cos(az)
    ry = [[cy, 0.0, sy], [0.0, 1.0, 0.0], [-sy, 0.0, cy]]
    rx = [[1.0, 0.0, 0.0], [0.0, cx, -sx], [0.0, sx, cx]]
    rz = [[cz, -sz, 0.0], [sz, cz, 0.0], [0.0, 0.0, 1.0]]
    return _matmul(ry, _matmul(rx, rz))


def _matmul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def _apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def _tilted_footprints(chain, colliders, name):
    """The footprints of the box colliders of an object tilted somewhere along its parents (a ramp, say): the
    rectangle along x and z round each box's eight corners, blocking from its lowest corner to its highest."""
    t, m, scale = [0.0, 0.0, 0.0], [[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0]], 1.0
    for p in reversed(chain):
        pos = p.get("position", {})
        offset = _apply(m, [pos.get(k, 0.0) * scale for k in ("x", "y", "z")])
        t = [t[i] + offset[i] for i in range(3)]
        m = _matmul(m, _euler_matrix(p.get("rotation", {})))
        sc = p.get("scale", {})
        scale *= max(sc.get("x", 1.0), sc.get("y", 1.0), sc.get("z", 1.0))
    out = []
    for collider in colliders:
        f = collider["fields"]
        centre, size = f.get("center", {}), f.get("size", {})
        corners = []
        for sx in (-0.5, 0.5):
            for sy in (-0.5, 0.5):
                for sz in (-0.5, 0.5):
                    local = [(centre.get(k, 0.0) + sign * size.get(k, 1.0)) * scale
                             for k, sign in (("x", sx), ("y", sy), ("z", sz))]
                    w = _apply(m, local)
                    corners.append([t[i] + w[i] for i in range(3)])
        xs, ys, zs = [c[0] for c in corners], [c[1] for c in corners], [c[2] for c in corners]
        if min(ys) > t[1] + 2.0:
            continue
        out.append(((min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2, (max(xs) - min(xs)) / 2,
                    (max(zs) - min(zs)) / 2, 0.0, name, max(ys)))
    return out


def collider_boxes(scene):
    """The footprints of the scene's box colliders on the ground, as (centre x, z, half extents x, z, yaw, object
    name, top): those higher than a step, which block a man, and the steps, which he walks onto."""
    objects = {o["id"]: o for o in scene["objects"]}
    boxes, steps = [], []
    for o in scene["objects"]:
        colliders = [c for c in o.get("components", []) if c.get("type") == "BoxCollider" and
                     not c.get("fields", {}).get("is_trigger", False)]
        if not colliders:
            continue
        # the object's world pose through its parents (turned about the vertical only, scaled evenly)
        chain, p = [], o
        while p is not None:
            chain.append(p)
            p = objects.get(p.get("parent", 0))
        x = y = z = yaw = 0.0
        scale = 1.0
        if any(_euler_yaw_only(p) is None for p in chain):
            boxes += _tilted_footprints(chain, colliders, o["name"])
            continue
        for p in reversed(chain):
            a = _euler_yaw_only(p)
            pos = p.get("position", {})
            s, c = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
            px, py, pz = pos.get("x", 0.0) * scale, pos.get("y", 0.0) * scale, pos.get("z", 0.0) * scale
            x, y, z = x + px * c + pz * s, y + py, z - px * s + pz * c
            yaw += a
            sc = p.get("scale", {})
            scale *= max(sc.get("x", 1.0), sc.get("y", 1.0), sc.get("z", 1.0))
        s, c = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        for collider in colliders:
            f = collider["fields"]
            centre, size = f.get("center", {}), f.get("size", {})
            cx, cy, cz = centre.get("x", 0.0) * scale, centre.get("y", 0.0) * scale, centre.get("z", 0.0) * scale
            top = y + cy + size.get("y", 1.0) * scale / 2
            bottom = y + cy - size.get("y", 1.0) * scale / 2
            if bottom > y + 2.0:
                continue
            box = (x + cx * c + cz * s, z - cx * s + cz * c, size.get("x", 1.0) * scale / 2,
                   size.get("z", 1.0) * scale / 2, yaw, o["name"], top)
            (steps if top <= y + STEP_HEIGHT else boxes).append(box)
    return boxes, steps


def _point_box_distance(x, z, box):
    cx, cz, hx, hz, yaw = box[:5]
    s, c = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
    dx, dz = x - cx, z - cz
    lx, lz = dx * c - dz * s, dx * s + dz * c
    return math.hypot(max(abs(lx) - hx, 0.0), max(abs(lz) - hz, 0.0))


def _segment_box_distance(ax, az, bx, bz, box):
    """The least distance between a segment on the ground and a turned rectangle (0 when they meet)."""
    cx, cz, hx, hz, yaw = box[:5]
    s, c = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))

    def local(x, z):
        dx, dz = x - cx, z - cz
        return dx * c - dz * s, dx * s + dz * c

    (lax, laz), (lbx, lbz) = local(ax, az), local(bx, bz)
    best = float("inf")
    steps = max(2, int(math.hypot(lbx - lax, lbz - laz) / 0.1))
    for k in range(steps + 1):
        t = k / steps
        px, pz = lax + (lbx - lax) * t, laz + (lbz - laz) * t
        dx, dz = max(abs(px) - hx, 0.0), max(abs(pz) - hz, 0.0)
        best = min(best, math.hypot(dx, dz))
    return best


def check_clear(name, g, boxes, clearance):
    for i, node in enumerate(g.nodes):
        for link in node[5]:
            if link < i and i in g.nodes[link][5]:
                continue
            to = g.nodes[link]
            for box in boxes:
                if abs(box[0] - node[0]) > 60 and abs(box[0] - to[0]) > 60:
                    continue
                if abs(box[1] - node[2]) > 60 and abs(box[1] - to[2]) > 60:
                    continue
                d = _segment_box_distance(node[0], node[2], to[0], to[2], box)
                if d < clearance:
                    sys.exit("gen_traffic: %s link %d -> %d at (%.1f, %.1f) - (%.1f, %.1f) passes %.2f m from %s" %
                             (name, i, link, node[0], node[2], to[0], to[2], d, box[5]))


# --- ramps onto the steps ------------------------------------------------------------------------------------------

def _segment_box_span(ax, az, bx, bz, box):
    """Where a segment on the ground enters and leaves a turned rectangle, as fractions (t0, t1) of the segment, or
    None when it misses it."""
    cx, cz, hx, hz, yaw = box[:5]
    s, c = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
    lax, laz = (ax - cx) * c - (az - cz) * s, (ax - cx) * s + (az - cz) * c
    lbx, lbz = (bx - cx) * c - (bz - cz) * s, (bx - cx) * s + (bz - cz) * c
    t0, t1 = 0.0, 1.0
    for start, delta, half in ((lax, lbx - lax, hx + STEP_EDGE), (laz, lbz - laz, hz + STEP_EDGE)):
        if abs(delta) < 1e-9:
            if abs(start) > half:
                return None
            continue
        ta, tb = (-half - start) / delta, (half - start) / delta
        t0, t1 = max(t0, min(ta, tb)), min(t1, max(ta, tb))
    return (t0, t1) if t0 < t1 else None


def ramps(g, ground):
    """A ramp wherever a pedestrian link climbs onto a step from the ground: (foot x, y, z, edge x, top, z), one per
    place along each step's edge."""
    out = []
    for i, node in enumerate(g.nodes):
        for link in node[5]:
            if link < i and i in g.nodes[link][5]:
                continue
            to = g.nodes[link]
            length = math.hypot(to[0] - node[0], to[2] - node[2])
            if length < 1e-6:
                continue
            for box in ground.steps:
                span = _segment_box_span(node[0], node[2], to[0], to[2], box)
                if span is None:
                    continue
                # the link enters the step at t0 when it starts outside it and leaves it at t1 when it ends outside
                for t, sign in ((span[0], 1.0), (span[1], -1.0)):
                    if not 1e-6 < t < 1.0 - 1e-6:
                        continue
                    dx, dz = (to[0] - node[0]) / length * sign, (to[2] - node[2]) / length * sign
                    ex, ez = node[0] + (to[0] - node[0]) * t, node[2] + (to[2] - node[2]) * t
                    fx, fz = ex - dx * RAMP_RUN, ez - dz * RAMP_RUN
                    foot, top = ground.height(fx, fz), box[6]
                    if top - foot < 0.05:
                        continue
                    if any(math.hypot(r[3] - ex, r[5] - ez) < RAMP_MERGE for r in out):
                        continue
                    out.append((fx, foot, fz, ex, top, ez))
    return out


def ramp_model_name(rise):
    """The ramps' models, one for each rise in whole centimetres (their run and width are the same)."""
    return RAMP_MODEL + "%d" % int(round(rise * 100))


def ramp_shapes(found):
    """Each ramp's rise, to the centimetre that names its model: its foot sits that far below the step's top."""
    return [round(top - foot, 2) for (_, foot, _, _, top, _) in found]


def write_ramp_models(content, found):
    """The ramps' models of planks, matching the porches' floors, into Resources/Models/Town (and no model of a rise
    that no ramp has any more)."""
    folder = os.path.join(content, "Resources", "Models", "Town")
    os.makedirs(folder, exist_ok=True)
    rises = sorted(set(ramp_shapes(found)))
    wanted = {ramp_model_name(rise) + ".glb" for rise in rises}
    for old in os.listdir(folder):
        if old.startswith(RAMP_MODEL) and old.endswith(".glb") and old not in wanted:
            os.remove(os.path.join(folder, old))
    for rise in rises:
        model = wm.porch_ramp(ramp_model_name(rise), RAMP_RUN, rise, RAMP_WIDTH, RAMP_FLOOR)
        model.save(os.path.join(folder, model.name + ".glb"), {})


def ramp_objects(found):
    """Each ramp a box collider whose top face runs from the ground at its foot up to the step's edge, shown by its
    model of planks in the same frame."""
    objects = []
    for k, ((fx, _, fz, ex, top, ez), rise) in enumerate(zip(found, ramp_shapes(found))):
        foot = top - rise
        run = math.hypot(ex - fx, ez - fz)
        slope = math.hypot(run, rise)
        oid = RAMP_ID_FIRST + RAMP_IDS * k
        if oid + RAMP_IDS - 1 > ID_LAST:
            sys.exit("gen_traffic: too many ramps for the id block")
        name = ramp_model_name(rise)
        objects.append({
            "id": oid, "name": "Ramp_%02d" % k, "parent": 27000,
            "position": v3((fx + ex) / 2, (foot + top) / 2, (fz + ez) / 2),
            "rotation": v3(-math.degrees(math.atan2(rise, run)), math.degrees(math.atan2(ex - fx, ez - fz)), 0),
            "components": [{"type": "BoxCollider", "id": oid + 1,
                            "fields": {"is_trigger": False, "material": RAMP_PHYSIC_MATERIAL,
                                       "center": v3(0, -RAMP_THICKNESS / 2, 0),
                                       "size": v3(RAMP_WIDTH, RAMP_THICKNESS, slope)}},
                           {"type": "MeshFilter", "id": oid + 2,
                            "fields": {"mesh": "Models/Town/%s#%s" % (name, name)}},
                           {"type": "MeshRenderer", "id": oid + 3,
                            "fields": {"materials": [wm.material_path(RAMP_FLOOR)], "shadow_casting": True,
                                       "receive_shadows": True}}]})
    return objects


# --- the scene -----------------------------------------------------------------------------------------------------

def in_block(i):
    return ID_FIRST <= i <= ID_LAST


def population_objects(man, vehicle):
    return [
        {"id": 27000, "name": "Population", "position": v3(0, 0, 0),
         "components": [{"type": "World", "id": 27001}]},
        {"id": 27002, "name": "Man_Traffic_Points", "parent": 27000, "position": v3(0, 0, 0),
         "components": [{"type": "SC_Traffic_Points", "id": 27003,
                         "fields": {"draw": False, "points": man.records(), "empty_points": []}}]},
        {"id": 27004, "name": "Vehicle_Traffic_Points", "parent": 27000, "position": v3(0, 0, 0),
         "components": [{"type": "SC_Traffic_Points", "id": 27005,
                         "fields": {"draw": False, "points": vehicle.records(), "empty_points": []}}]},
    ]


def main(argv):
    content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
    scene_path = os.path.join(content, "Scenes", "SC_World_Map_01.json")
    with open(scene_path) as f:
        scene = json.load(f)
    kept = [o for o in scene["objects"] if not in_block(o["id"])]
    boxes, steps = collider_boxes({"objects": kept})
    ground = Ground(os.path.join(content, "Resources"), steps)

    man = man_graph(ground)
    vehicle = vehicle_graph(ground)
    check_rules("Man_Traffic_Points", man, False)
    check_rules("Vehicle_Traffic_Points", vehicle, True)
    check_reachable("Man_Traffic_Points", man, True)
    check_reachable("Vehicle_Traffic_Points", vehicle, False)
    check_clear("Man_Traffic_Points", man, boxes, CLEARANCE)
    check_clear("Vehicle_Traffic_Points", vehicle, boxes, LANE_CLEARANCE)

    taken = {o["id"] for o in kept} | {c["id"] for o in kept for c in o.get("components", [])}
    if any(in_block(i) for i in taken):
        sys.exit("gen_traffic: a component outside the Population objects has an id in 27000-27999")
    found = ramps(man, ground)
    write_ramp_models(content, found)
    scene["objects"] = kept + population_objects(man, vehicle) + ramp_objects(found)
    gw.write_json(scene_path, scene)
    print("traffic ok: %d pedestrian nodes, %d vehicle nodes, %d ramps" % (len(man.nodes), len(vehicle.nodes),
                                                                          len(found)))


if __name__ == "__main__":
    main(sys.argv[1:])
