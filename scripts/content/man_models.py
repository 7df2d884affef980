"""The men's models (content/Resources/Models/Man/*.glb), written by gen_characters.py.

  Body_M.glb, Body_W.glb   the man's and the woman's body pieces, one skinned node per body group (Body_Head,
                           Body_Torso, Body_Torso_Chest, Body_Torso_Neck, Body_UpperArm, Body_LowerArm, Body_Hand,
                           Body_Thigh, Body_Calf, Body_Foot), material Skin_M|W
  Clothes.glb              skinned shirts, vest, coat, trousers and boots, one node and one material each
                           (every skinned piece at three levels of detail: "Body_Head", "Body_Head_LOD1",
                           "Body_Head_LOD2", fewer sides and features level by level)
  Hats.glb                 the hats and the tie: plain meshes in the space of the bone they sit on (Head, Neck)
  Hair.glb                 hair and beards: plain meshes in the space of their socket, white materials that the hair
                           colour tints

Every skinned file carries the 20-bone skeleton of the men's template as joint nodes named after the humanoid
bones, with one skin over all twenty in the humanoid order, so a piece binds to a man's bones by name. The shapes
are made in the engine's space (the man's own space: +y up, +z his front, -x his left) and written as plain glTF
through `to_gltf`, the mirror the engine's importer undoes. Every UV lies inside (0, 1), which the combined body's
shader needs to tell its sources apart; each material has a small painted texture (the face on the skin, buttons,
belts, hat bands), so that one material per piece is enough for several colours.
"""
import math

from glb import Glb
from png import png_bytes

# the engine's space -> glTF: the x axis is mirrored (the importer negates x back); +z stays his front
MIRROR = (-1.0, 1.0, 1.0)


def to_gltf(p):
    return (p[0] * MIRROR[0], p[1] * MIRROR[1], p[2] * MIRROR[2])


# --- small vector and matrix helpers (4x4 row-major lists) ---------------------------------------------------------

def _add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _mean(points):
    n = float(len(points))
    return (sum(p[0] for p in points) / n, sum(p[1] for p in points) / n, sum(p[2] for p in points) / n)


def _mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def _rotation(euler_degrees):
    """The engine's Euler rotation: z first, then x, then y (R = Ry * Rx * Rz)."""
    x, y, z = (math.radians(v) for v in euler_degrees)
    rx = [[1, 0, 0, 0], [0, math.cos(x), -math.sin(x), 0], [0, math.sin(x), math.cos(x), 0], [0, 0, 0, 1]]
    ry = [[math.cos(y), 0, math.sin(y), 0], [0, 1, 0, 0], [-math.sin(y), 0, math.cos(y), 0], [0, 0, 0, 1]]
    rz = [[math.cos(z), -math.sin(z), 0, 0], [math.sin(z), math.cos(z), 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]
    return _mat_mul(ry, _mat_mul(rx, rz))


def _trs(position, euler):
    m = _rotation(euler)
    for i in range(3):
        m[i][3] = position[i]
    return m


def _mirrored(m):
    """M' = F M F for the mirror F: the same transform seen in glTF's space."""
    f = MIRROR + (1.0,)
    return [[f[i] * m[i][j] * f[j] for j in range(4)] for i in range(4)]


def _rigid_inverse(m):
    r = [[m[j][i] for j in range(3)] for i in range(3)]
    t = [-sum(r[i][k] * m[k][3] for k in range(3)) for i in range(3)]
    return [r[0] + [t[0]], r[1] + [t[1]], r[2] + [t[2]], [0, 0, 0, 1]]


def _quaternion(m):
    """(x, y, z, w) of a rotation matrix; w kept non-negative so the same rotation always writes the same numbers."""
    trace = m[0][0] + m[1][1] + m[2][2]
    if trace > 0:
        s = math.sqrt(trace + 1.0) * 2
        q = ((m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25 * s)
    elif m[0][0] > m[1][1] and m[0][0] > m[2][2]:
        s = math.sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2
        q = (0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s)
    elif m[1][1] > m[2][2]:
        s = math.sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2
        q = ((m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s)
    else:
        s = math.sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2
        q = ((m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s, (m[1][0] - m[0][1]) / s)
    if q[3] < 0:
        q = tuple(-c for c in q)
    return tuple(0.0 if abs(c) < 1e-9 else c for c in q)


def _column_major(m):
    return [m[i][j] for j in range(4) for i in range(4)]


class Skeleton:
    """The bones' rest transforms from (name, parent, local position, local Euler) rows, in the engine's space."""

    def __init__(self, rows, order):
        self.rows = rows
        self.order = order
        self.local = {name: _trs(pos, euler) for name, parent, pos, euler in rows}
        self.parent = {name: parent for name, parent, pos, euler in rows}
        self.world = {}
        for name, parent, pos, euler in rows:
            self.world[name] = self.local[name] if parent is None else _mat_mul(self.world[parent], self.local[name])

    def position(self, name):
        m = self.world[name]
        return (m[0][3], m[1][3], m[2][3])

    def add_to(self, g):
        """Writes the bones as nodes (root first) and one skin over them in the humanoid order; returns the skin."""
        nodes = {}
        for name, parent, pos, euler in self.rows:
            local = _mirrored(self.local[name])
            nodes[name] = g.add_node(name, translation=(local[0][3], local[1][3], local[2][3]),
                                     rotation=_quaternion(local), root=parent is None)
        for name, parent, pos, euler in self.rows:
            if parent is not None:
                g.gltf["nodes"][nodes[parent]].setdefault("children", []).append(nodes[name])
        inverse = [_column_major(_rigid_inverse(_mirrored(self.world[name]))) for name in self.order]
        return g.add_skin([nodes[name] for name in self.order], inverse, skeleton=nodes[self.order[0]],
                          name="Humanoid")


# --- shapes -----------------------------------------------------------------------------------------------------

# The level of detail being built: 0 the full shapes, 1 and 2 the cheaper ones the combined body draws from further
# away (level 1 already when a man stands a few metres off, so it keeps every ring and feature). Rings lose sides
# level by level (their radii grow so that the faces keep their place); level 2 also drops rings and the smaller
# features.
LEVEL = 0
LEVEL_SIDES = {4: (4, 4, 4), 8: (8, 6, 4), 10: (10, 8, 6), 14: (14, 10, 8), 16: (16, 12, 8)}


def level_sides(sides):
    """The sides a ring of `sides` at the full level has at the current level, and the factor of its radii."""
    n = LEVEL_SIDES.get(sides, (sides,) * 3)[LEVEL]
    return n, math.cos(math.pi / sides) / math.cos(math.pi / n)


def level_pick(items, keep):
    """The items a shape keeps at the current level: keep gives their positions per level (None: all)."""
    chosen = keep[LEVEL]
    return list(items) if chosen is None else [items[i] for i in chosen]


def ellipse(y, rx, rz, cx=0.0, cz=0.0, sides=8, start=math.pi, rz_back=None):
    """A horizontal ring of points at angles start + 2 pi j / sides (angle 0 is his front, +z; pi/2 his right, +x);
    the default starts at his back, so that the front falls in the middle of a loft's u range. rz_back: the depth
    of the back half when it differs from the front's. sides is the full level's count (see level_sides)."""
    sides, grow = level_sides(sides)
    rx, rz = rx * grow, rz * grow
    rz_back = rz_back * grow if rz_back is not None else None
    ring = []
    for j in range(sides):
        a = start + 2 * math.pi * j / sides
        c = math.cos(a)
        depth = rz if c >= 0 or rz_back is None else rz_back
        ring.append((cx + math.sin(a) * rx, y, cz + c * depth))
    return ring


class Part:
    """One primitive's vertices in the engine's space: flat-shaded polygons with per-vertex skin weights. Polygons
    are turned to face away from a hint point, so shapes never need their winding worked out by hand."""

    def __init__(self, joint_index=None):
        self.positions, self.normals, self.uvs, self.indices = [], [], [], []
        self.joints, self.weights = [], []
        self.joint_index = joint_index  # bone name -> joint number; None for a plain (rigid) mesh

    def _skin(self, weights):
        items = sorted(((w, self.joint_index[b]) for b, w in weights.items() if w > 0), reverse=True)[:4]
        total = sum(w for w, j in items)
        items = [(w / total, j) for w, j in items] + [(0.0, 0)] * (4 - len(items))
        return tuple(j for w, j in items), tuple(w for w, j in items)

    def polygon(self, points, uvs, skins, outward):
        """points in the engine's space, counter-clockwise or not; outward: a direction the front must face."""
        keep = [0]
        for i in range(1, len(points)):
            if math.dist(points[i], points[keep[-1]]) > 1e-7:
                keep.append(i)
        if len(keep) > 2 and math.dist(points[keep[-1]], points[keep[0]]) <= 1e-7:
            keep.pop()
        if len(keep) < 3:
            return
        pts = [to_gltf(points[i]) for i in keep]
        uvs = [uvs[i] for i in keep]
        skins = [skins[i] for i in keep]
        normal = _newell(pts)
        if _dot(normal, to_gltf(outward)) < 0:
            pts.reverse()
            uvs.reverse()
            skins.reverse()
            normal = _scale(normal, -1)
        length = math.sqrt(_dot(normal, normal))
        if length < 1e-12:
            return
        normal = _scale(normal, 1.0 / length)
        first = len(self.positions)
        for p, uv, skin in zip(pts, uvs, skins):
            self.positions.append(p)
            self.normals.append(normal)
            self.uvs.append((min(max(uv[0], 0.01), 0.99), min(max(uv[1], 0.01), 0.99)))
            if self.joint_index is not None:
                j, w = self._skin(skin)
                self.joints.append(j)
                self.weights.append(w)
        for i in range(1, len(pts) - 1):
            self.indices.extend((first, first + i, first + i + 1))

    def loft(self, rings, skins, region, closed=True, caps=(True, True), centre=None, cap_uv=None, vs=None):
        """Quads between consecutive rings (lists of points of one length). skins: a weight dict per ring, or per
        ring a list of dicts per point. region: (u0, v0, u1, v1) of the texture the sides spread over (u along a
        ring, v from the first ring to the last). centre: the point the sides face away from (default: the middle
        of the two rings they join)."""
        n = len(rings[0])
        span = n if closed else n - 1
        u0, v0, u1, v1 = region

        def skin(i, j):
            s = skins[i]
            return s[j % n] if isinstance(s, list) else s

        def uv(i, j):
            t = vs[i] if vs is not None else i / (len(rings) - 1)
            return (u0 + (u1 - u0) * j / span, v0 + (v1 - v0) * t)

        for i in range(len(rings) - 1):
            middle = centre if centre is not None else _mean(rings[i] + rings[i + 1])
            for j in range(span):
                k = (j + 1) % n
                quad = [rings[i][j], rings[i][k], rings[i + 1][k], rings[i + 1][j]]
                self.polygon(quad, [uv(i, j), uv(i, j + 1), uv(i + 1, j + 1), uv(i + 1, j)],
                             [skin(i, j), skin(i, k), skin(i + 1, k), skin(i + 1, j)], _sub(_mean(quad), middle))
        cap_uv = cap_uv or ((u0 + u1) / 2, (v0 + v1) / 2)
        for end, other in ((0, 1), (len(rings) - 1, len(rings) - 2)):
            if not caps[0 if end == 0 else 1]:
                continue
            ring = rings[end]
            self.polygon(ring, [cap_uv] * n, [skin(end, j) for j in range(n)],
                         _sub(_mean(ring), _mean(rings[other])))

    def box(self, center, size, skin, region, rotation_z=0.0):
        """A box (as two rings lofted along y) with its sides over the region."""
        cx, cy, cz = center
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2

        def ring(y):
            pts = [(-hx, y, hz), (hx, y, hz), (hx, y, -hz), (-hx, y, -hz)]
            c, s = math.cos(rotation_z), math.sin(rotation_z)
            return [(cx + x * c - yy * s, cy + x * s + yy * c, cz + z) for x, yy, z in pts]

        self.loft([ring(-hy), ring(hy)], [skin, skin], region)

    def primitive(self, material):
        p = {"positions": self.positions, "normals": self.normals, "uvs": self.uvs, "indices": self.indices,
             "material": material}
        if self.joint_index is not None:
            p["joints"], p["weights"] = self.joints, self.weights
        return p


def _newell(points):
    n = [0.0, 0.0, 0.0]
    for i, a in enumerate(points):
        b = points[(i + 1) % len(points)]
        n[0] += (a[1] - b[1]) * (a[2] + b[2])
        n[1] += (a[2] - b[2]) * (a[0] + b[0])
        n[2] += (a[0] - b[0]) * (a[1] + b[1])
    return tuple(n)


# --- painted textures -------------------------------------------------------------------------------------------

class Canvas:
    """An RGB picture painted in UV space (u to the right, v down, as glTF reads textures)."""

    def __init__(self, size, colour):
        self.size = size
        self.pixels = [[tuple(colour) for _ in range(size)] for _ in range(size)]

    def rect(self, u0, v0, u1, v1, colour):
        for y in range(max(0, int(v0 * self.size)), min(self.size, int(math.ceil(v1 * self.size)))):
            for x in range(max(0, int(u0 * self.size)), min(self.size, int(math.ceil(u1 * self.size)))):
                self.pixels[y][x] = tuple(colour)

    def dot(self, u, v, radius_px, colour):
        cx, cy = u * self.size, v * self.size
        for y in range(int(cy - radius_px - 1), int(cy + radius_px + 2)):
            for x in range(int(cx - radius_px - 1), int(cx + radius_px + 2)):
                if 0 <= x < self.size and 0 <= y < self.size and (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= \
                        radius_px ** 2:
                    self.pixels[y][x] = tuple(colour)

    def stripes(self, u0, v0, u1, v1, every_px, colour, vertical=True):
        for y in range(int(v0 * self.size), int(v1 * self.size)):
            for x in range(int(u0 * self.size), int(u1 * self.size)):
                if ((x if vertical else y) % every_px) == 0:
                    self.pixels[y][x] = tuple(colour)

    def png(self):
        rows = [[c for p in row for c in p] for row in self.pixels]
        return png_bytes(self.size, self.size, rows, channels=3)


def rgb(r, g, b):
    return (int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5))


def shade(colour, f):
    return tuple(max(0, min(255, int(c * f))) for c in colour)


# --- the bodies -------------------------------------------------------------------------------------------------
# Heights in metres over the man's feet, from the skeleton's rest pose: hips 0.95, spine 1.05, chest 1.2, upper chest
# 1.35, neck 1.5, head 1.6; arms hang straight down at x = +-0.2 (elbow 1.17, wrist 0.92); legs at x = +-0.1 (knee
# 0.48, ankle 0.06). Texture regions (u0, v0, u1, v1): the skin's upper half is the head, painted around its loft.

HEAD_REGION = (0.0, 0.49, 1.0, 0.01)      # chin ring at v 0.49, crown at 0.01; u 0.5 is his face
BODY_REGION = (0.02, 0.55, 0.7, 0.95)
HAIR_REGION = (0.8, 0.6, 0.95, 0.95)      # painted hair of the woman's head (her bun)
SIDES = 10

BODIES = {
    # torso rings: height, half width, front depth, back depth, front offset, bones
    "M": {"skin": (0.86, 0.68, 0.55), "limb": 1.0,
          "torso": [(0.86, 0.13, 0.09, 0.09, 0.0, {"Hips": 1}), (0.95, 0.155, 0.1, 0.1, 0.0, {"Hips": 1}),
                    (1.05, 0.145, 0.095, 0.09, 0.0, {"Hips": 0.3, "Spine": 0.7}),
                    (1.15, 0.145, 0.1, 0.09, 0.0, {"Spine": 0.5, "Chest": 0.5}),
                    (1.27, 0.16, 0.105, 0.095, 0.0, {"Chest": 1}),
                    (1.38, 0.175, 0.1, 0.1, 0.0, {"Chest": 0.3, "UpperChest": 0.7}),
                    (1.46, 0.165, 0.085, 0.085, -0.005, {"UpperChest": 1}),
                    (1.49, 0.12, 0.07, 0.07, -0.005, {"UpperChest": 1}),
                    (1.52, 0.065, 0.058, 0.058, 0.0, {"UpperChest": 0.5, "Neck": 0.5})],
          "head": ((0.0, 1.71, 0.01), (0.09, 0.115, 0.1)), "jaw": 0.9},
    "W": {"skin": (0.93, 0.76, 0.64), "limb": 0.86,
          "torso": [(0.86, 0.14, 0.09, 0.09, 0.0, {"Hips": 1}), (0.95, 0.168, 0.1, 0.105, 0.0, {"Hips": 1}),
                    (1.05, 0.14, 0.09, 0.09, 0.0, {"Hips": 0.3, "Spine": 0.7}),
                    (1.15, 0.118, 0.085, 0.08, 0.0, {"Spine": 0.5, "Chest": 0.5}),
                    (1.27, 0.135, 0.1, 0.085, 0.01, {"Chest": 1}),
                    (1.35, 0.14, 0.098, 0.085, 0.01, {"Chest": 0.3, "UpperChest": 0.7}),
                    (1.44, 0.158, 0.08, 0.08, -0.005, {"UpperChest": 1}),
                    (1.48, 0.118, 0.066, 0.066, -0.005, {"UpperChest": 1}),
                    (1.51, 0.06, 0.054, 0.054, 0.0, {"UpperChest": 0.5, "Neck": 0.5})],
          "head": ((0.0, 1.7, 0.01), (0.083, 0.108, 0.095)), "jaw": 0.86},
}


def torso_rings(rows, grow=0.0, sides=SIDES):
    return [ellipse(y, rx + grow, rf + grow, cz=cz, sides=sides, rz_back=rb + grow) for y, rx, rf, rb, cz, b in rows]


def limb_rings(x, rows, scale, grow=0.0, sides=8, cz=0.0):
    """rows: (height, radius, bones[, depth offset]) down a limb at x."""
    rings = []
    for row in rows:
        y, r = row[0], row[1] * scale + grow
        rings.append(ellipse(y, r, r, cx=x, cz=cz + (row[3] if len(row) > 3 else 0.0), sides=sides))
    return rings


def side(bones, s):
    """Bone names of one side: 'Left' or 'Right' put before the names that start with '*'."""
    return {(s + b[1:] if b.startswith("*") else b): w for b, w in bones.items()}


UPPER_ARM = [(1.47, 0.04, {"*Shoulder": 0.4, "*UpperArm": 0.6}), (1.43, 0.052, {"*UpperArm": 1}),
             (1.3, 0.046, {"*UpperArm": 1}), (1.17, 0.04, {"*UpperArm": 0.5, "*LowerArm": 0.5})]
LOWER_ARM = [(1.17, 0.04, {"*UpperArm": 0.5, "*LowerArm": 0.5}), (1.07, 0.039, {"*LowerArm": 1}),
             (0.93, 0.03, {"*LowerArm": 0.5, "*Hand": 0.5})]
THIGH = [(0.98, 0.085, {"Hips": 0.5, "*UpperLeg": 0.5}), (0.85, 0.084, {"*UpperLeg": 1}),
         (0.65, 0.067, {"*UpperLeg": 1}), (0.5, 0.054, {"*UpperLeg": 0.5, "*LowerLeg": 0.5})]
CALF = [(0.5, 0.054, {"*UpperLeg": 0.5, "*LowerLeg": 0.5}), (0.38, 0.059, {"*LowerLeg": 1}, -0.01),
        (0.2, 0.043, {"*LowerLeg": 1}), (0.09, 0.037, {"*LowerLeg": 0.5, "*Foot": 0.5})]
SIDE_X = {"Left": -1, "Right": 1}


def add_limb(part, rows, x, scale, region, grow=0.0, sides=8, caps=(True, True)):
    for s, sign in SIDE_X.items():
        rings = limb_rings(sign * x, rows, scale, grow, sides)
        part.loft(rings, [side(r[2], s) for r in rows], region, caps=caps)


def foot_rings(x, scale, grow=0.0, lift=0.0):
    """Rings across the foot from heel to toe (bottom left, bottom right, top right, top left)."""
    rows = [(-0.06, 0.033, 0.075), (-0.02, 0.038, 0.09), (0.06, 0.043, 0.06), (0.15, 0.038, 0.035),
            (0.175, 0.026, 0.024)]
    rings = []
    for z, w, h in rows:
        w = w * scale + grow
        h = h + grow
        bottom = lift - grow * 0.5
        rings.append([(x - w, bottom, z - grow), (x + w, bottom, z - grow), (x + w, bottom + h, z - grow),
                      (x - w, bottom + h, z - grow)])
    # the end rings stand a little beyond the grown size so that a shoe covers the heel and the toes
    rings[0] = [(p[0], p[1], p[2] - grow) for p in rings[0]]
    rings[-1] = [(p[0], p[1], p[2] + grow * 2) for p in rings[-1]]
    return rings


FOOT_KEEP = (None, None, (0, 2, 4))


def add_feet(part, scale, region, grow=0.0):
    for s, sign in SIDE_X.items():
        rings = level_pick(foot_rings(sign * 0.1, scale, grow), FOOT_KEEP)
        skins = [{s + "LowerLeg": 0.3, s + "Foot": 0.7}] + [{s + "Foot": 1}] * (len(rings) - 1)
        part.loft(rings, skins, region)


# the head's rings from chin to crown: height and radius as fractions of the head's radii; the jaw falls almost
# straight to a flat chin, so that a face lit from above keeps its lower half in the light
HEAD_RINGS = [(-1.0, 0.0), (-0.93, 0.62), (-0.6, 0.87), (-0.15, 0.98), (0.25, 1.0), (0.6, 0.86), (0.87, 0.52),
              (1.0, 0.0)]


def head_geometry(body):
    """The head's centre and radii."""
    return body["head"]


def head_ring_at(y_frac):
    """The ring position (0 = chin, len - 1 = crown) of a height on the head."""
    for i in range(len(HEAD_RINGS) - 1):
        (a, _), (b, _) = HEAD_RINGS[i], HEAD_RINGS[i + 1]
        if y_frac <= b or i == len(HEAD_RINGS) - 2:
            return i + (y_frac - a) / (b - a)
    return 0.0


def head_radius_at(y_frac):
    i = max(0.0, min(len(HEAD_RINGS) - 1.0, head_ring_at(y_frac)))
    k = min(int(i), len(HEAD_RINGS) - 2)
    f = i - k
    return HEAD_RINGS[k][1] * (1 - f) + HEAD_RINGS[k + 1][1] * f


def head_uv(body, x, y):
    """Where a point of the face (his right +x, height y) falls in the head's texture region."""
    (cx, cy, cz), (rx, ry, rz) = head_geometry(body)
    y_frac = max(-1.0, min(1.0, (y - cy) / ry))
    t = head_ring_at(y_frac) / (len(HEAD_RINGS) - 1)
    across = x / max(1e-6, rx * head_radius_at(y_frac))
    u = 0.5 + math.asin(max(-1.0, min(1.0, across))) / (2 * math.pi)
    u0, v0, u1, v1 = HEAD_REGION
    return (u0 + (u1 - u0) * u, v0 + (v1 - v0) * t)


def add_head(part, body, woman):
    (cx, cy, cz), (rx, ry, rz) = head_geometry(body)
    rings = []
    kept = level_pick(range(len(HEAD_RINGS)), (None, None, (0, 2, 4, 6, 7)))
    for i in kept:
        y_frac, k = HEAD_RINGS[i]
        jaw = body["jaw"] if y_frac < -0.3 else 1.0
        ring = ellipse(cy + ry * y_frac, rx * k * jaw, rz * k, cx=cx, cz=cz + (0.008 if y_frac < -0.3 else 0.0),
                       sides=SIDES)
        rings.append(ring)
    # the painted face stays where it is at every level: each ring keeps its place in the texture
    part.loft(rings, [{"Head": 1}] * len(rings), HEAD_REGION, caps=(False, False), centre=(cx, cy, cz),
              vs=[i / (len(HEAD_RINGS) - 1) for i in kept])
    # the neck, down into the torso
    neck = [(1.44, 0.056, {"Neck": 1}), (1.55, 0.053, {"Neck": 0.5, "Head": 0.5}), (cy - 0.02, 0.05, {"Head": 1})]
    part.loft(limb_rings(0.0, neck, body["limb"] ** 0.5, sides=8), [r[2] for r in neck], BODY_REGION,
              caps=(True, False))
    if LEVEL < 2:
        add_nose_and_ears(part, body)
    if woman:
        # her hair falls beside her face to the jaw and is gathered in a knot at the nape, under any hat's brim
        for sign in (-1, 1):
            part.box((sign * (rx + 0.004), cy - 0.035, cz - 0.014), (0.022, 0.13, 0.078), {"Head": 1}, HAIR_REGION)
        knot = []
        kc, kr = (0.0, cy - 0.02, cz - rz - 0.025), (0.058, 0.05, 0.045)
        for phi in [-math.pi / 2 + math.pi * i / 4 for i in range(5)]:
            knot.append(ellipse(kc[1] + kr[1] * math.sin(phi), kr[0] * math.cos(phi), kr[2] * math.cos(phi),
                                cz=kc[2], sides=8))
        part.loft(knot, [{"Head": 1}] * len(knot), HAIR_REGION, caps=(False, False), centre=kc)


def add_nose_and_ears(part, body):
    (cx, cy, cz), (rx, ry, rz) = head_geometry(body)
    # the nose: a small wedge out of the face
    ny = cy - 0.012
    front = cz + rz * 0.98
    tip = (0.0, ny - 0.012, front + 0.024)
    base = [(-0.014, ny - 0.02, front - 0.004), (0.014, ny - 0.02, front - 0.004), (0.0, ny + 0.022, front - 0.002)]
    nose_uv = head_uv(body, 0.0, ny)
    for a, b in ((0, 1), (1, 2), (2, 0)):
        tri = [base[a], base[b], tip]
        part.polygon(tri, [nose_uv] * 3, [{"Head": 1}] * 3, _sub(_mean(tri), (0.0, ny, cz)))
    # ears
    for sign in (-1, 1):
        part.box((sign * (rx + 0.006), cy - 0.005, cz - 0.012), (0.018, 0.048, 0.032), {"Head": 1},
                 (0.3, 0.7, 0.32, 0.72))


def paint_skin(body, woman):
    """The skin's texture, as factors over the material's skin colour: the face on the head, plain elsewhere."""
    skin = body["skin"]
    canvas = Canvas(128, (255, 255, 255))

    def factor(colour):
        return tuple(min(255, int(255 * c / s + 0.5)) for c, s in zip(colour, skin))

    (cx, cy, cz), (rx, ry, rz) = head_geometry(body)
    dark = factor((0.12, 0.08, 0.06))
    brow = factor((0.3, 0.2, 0.12))
    for sign in (-1, 1):
        u, v = head_uv(body, sign * rx * 0.38, cy + 0.012)
        canvas.dot(u, v, 1.6, dark)
        bu, bv = head_uv(body, sign * rx * 0.38, cy + 0.034)
        canvas.rect(bu - 0.022, bv - 0.006, bu + 0.022, bv + 0.004, dark if woman else brow)
    mu, mv = head_uv(body, 0.0, cy - 0.052)
    lips = factor((0.75, 0.2, 0.22)) if woman else factor((0.62, 0.38, 0.32))
    canvas.rect(mu - 0.035, mv - 0.008, mu + 0.035, mv + 0.008, lips)
    # cheeks and the nose's shadow give the face some shape at a distance
    nu, nv = head_uv(body, 0.0, cy - 0.03)
    canvas.rect(nu - 0.012, nv - 0.006, nu + 0.012, nv + 0.004, factor(tuple(c * 0.85 for c in skin)))
    if woman:
        hair = factor((0.28, 0.16, 0.08))
        u0, v0, u1, v1 = HEAD_REGION
        for py in range(int(min(v0, v1) * 128), int(max(v0, v1) * 128) + 1):
            t = (py / 128.0 - v0) / (v1 - v0) * (len(HEAD_RINGS) - 1)
            k = max(0, min(len(HEAD_RINGS) - 2, int(t)))
            y_frac = HEAD_RINGS[k][0] + (HEAD_RINGS[k + 1][0] - HEAD_RINGS[k][0]) * (t - k)
            for px in range(128):
                theta = (px / 128.0 - 0.5) * 2 * math.pi
                if y_frac > 0.45 - 1.3 * abs(theta) / math.pi:
                    canvas.pixels[py][px] = hair
        canvas.rect(HAIR_REGION[0] - 0.03, HAIR_REGION[1] - 0.03, HAIR_REGION[2] + 0.03, HAIR_REGION[3] + 0.03, hair)
    return canvas.png()


LEVELS = (0, 1, 2)


def level_name(name, level):
    """A node's name at a level of detail: "Body_Head", "Body_Head_LOD1", "Body_Head_LOD2"."""
    return name if level == 0 else "%s_LOD%d" % (name, level)


def build_levels(g, skin_index, make):
    """Nodes of every level: make() gives {name: (part, material)} at the current LEVEL. Returns the vertex counts
    by node name."""
    global LEVEL
    counts = {}
    for level in LEVELS:
        LEVEL = level
        for name, (part, material) in make().items():
            node = level_name(name, level)
            g.add_node(node, mesh=g.add_mesh(node, [part.primitive(material)]), skin=skin_index)
            counts[node] = len(part.positions)
    LEVEL = 0
    return counts


def build_body(path, skeleton, bones, suffix):
    """One gender's body pieces: a skinned node per body group and level, all of material Skin_<suffix>."""
    body = BODIES[suffix]
    woman = suffix == "W"
    g = Glb()
    skin_index = skeleton.add_to(g)
    material = g.add_material("Skin_" + suffix, color=body["skin"] + (1.0,), roughness=0.8,
                              texture=g.add_image_png("Skin_" + suffix, paint_skin(body, woman)))
    joints = {n: i for i, n in enumerate(bones)}
    # the nodes are named apart from the joints ("Body_Head", not the bone "Head")
    counts = build_levels(g, skin_index, lambda: {"Body_" + name: (part, material) for name, part in
                                                  body_pieces(body, woman, joints).items()})
    g.write(path)
    return counts


def body_pieces(body, woman, joints):
    limb = body["limb"]
    rows = body["torso"]
    pieces = {}

    head = Part(joints)
    add_head(head, body, woman)
    pieces["Head"] = head

    torso = Part(joints)
    torso.loft(torso_rings(rows), [r[5] for r in rows], BODY_REGION)
    pieces["Torso"] = torso

    # what a shirt open at the neck shows (its V reaches down to the chest), and what a closed collar leaves
    chest = Part(joints)
    top = [r for r in rows if r[0] >= 1.3]
    chest.loft(torso_rings([(y, rx - 0.01, rf - 0.006, rb - 0.01, cz, b) for y, rx, rf, rb, cz, b in top]),
               [r[5] for r in top], BODY_REGION)
    pieces["Torso_Chest"] = chest
    neck = Part(joints)
    neck_rows = [(1.43, 0.075, {"UpperChest": 1}), (1.52, 0.06, {"UpperChest": 0.5, "Neck": 0.5})]
    neck.loft(limb_rings(0.0, neck_rows, 1.0), [r[2] for r in neck_rows], BODY_REGION)
    pieces["Torso_Neck"] = neck

    upper = Part(joints)
    add_limb(upper, UPPER_ARM, 0.2, limb, BODY_REGION)
    pieces["UpperArm"] = upper
    lower = Part(joints)
    add_limb(lower, LOWER_ARM, 0.2, limb, BODY_REGION)
    pieces["LowerArm"] = lower

    hand = Part(joints)
    for s, sign in SIDE_X.items():
        x = sign * 0.2
        palm = level_pick([(0.93, 0.022, 0.03), (0.895, 0.019, 0.045), (0.83, 0.016, 0.043), (0.785, 0.011, 0.028)],
                          (None, None, (0, 1, 3)))
        rings = [ellipse(y, rx * limb ** 0.5, rz * limb ** 0.5, cx=x, sides=8) for y, rx, rz in palm]
        hand.loft(rings, [{s + "LowerArm": 0.4, s + "Hand": 0.6}] + [{s + "Hand": 1}] * (len(rings) - 1),
                  BODY_REGION)
        if LEVEL < 2:
            # the thumb
            hand.box((x - sign * 0.012, 0.875, 0.04), (0.018, 0.05, 0.02), {s + "Hand": 1}, BODY_REGION)
    pieces["Hand"] = hand

    thigh = Part(joints)
    hip = 1.0 if not woman else 1.08
    add_limb(thigh, [(y, r * (hip if y > 0.8 else 1.0), b) for y, r, b in THIGH], 0.1, limb ** 0.5, BODY_REGION)
    pieces["Thigh"] = thigh
    calf = Part(joints)
    add_limb(calf, CALF, 0.1, limb ** 0.5, BODY_REGION)
    pieces["Calf"] = calf
    foot = Part(joints)
    add_feet(foot, limb ** 0.5, BODY_REGION)
    pieces["Foot"] = foot

    return pieces


# --- clothes ----------------------------------------------------------------------------------------------------
# Sized over both bodies, so that the man's and the woman's parts stay inside; a shirt tucks into the trousers and
# the boots close over the trouser legs.

TORSO_R = (0.02, 0.6, 0.6, 0.02)      # bottom ring at v 0.6, collar at v 0.02; u 0.31 is the front
SLEEVE_R = (0.62, 0.6, 0.98, 0.02)
EXTRA_R = (0.02, 0.98, 0.6, 0.62)
CUFF_R = (0.62, 0.98, 0.98, 0.62)
SHIRT = [(0.9, 0.172, 0.112, 0.112, 0.0, {"Hips": 1}), (1.05, 0.16, 0.108, 0.103, 0.0, {"Hips": 0.3, "Spine": 0.7}),
         (1.15, 0.158, 0.113, 0.103, 0.0, {"Spine": 0.5, "Chest": 0.5}), (1.27, 0.173, 0.12, 0.108, 0.0, {"Chest": 1}),
         (1.38, 0.188, 0.113, 0.113, 0.0, {"Chest": 0.3, "UpperChest": 0.7}),
         (1.46, 0.178, 0.098, 0.098, -0.005, {"UpperChest": 1}),
         (1.495, 0.135, 0.083, 0.083, -0.005, {"UpperChest": 1}),
         (1.53, 0.074, 0.068, 0.068, 0.0, {"UpperChest": 0.5, "Neck": 0.5})]
SLEEVE = UPPER_ARM + LOWER_ARM[1:]


def shirt_body(part, grow=0.0, v_neck=True, region=TORSO_R, rows=SHIRT):
    rings = torso_rings(rows, grow)
    if v_neck:
        # the collar opens in a V at the front, down to the chest
        top = rings[-1]
        front = len(top) // 2
        below = rings[-2]
        top[front] = (0.0, 1.405, below[front][2] + 0.012)
        for j in (front - 1, front + 1):
            top[j] = (below[j][0] * 0.55, 1.475, below[j][2] * 0.8)
    part.loft(rings, [r[5] for r in rows], region, caps=(True, False))


def sleeves(part, down_to, grow):
    rows = [r for r in SLEEVE if r[0] >= down_to - 1e-9]
    add_limb(part, rows, 0.2, 1.0, SLEEVE_R, grow=grow, caps=(False, True))


def factor(col):
    return rgb(*col)


def paint_cloth(colour, shirt=None, vest=None, star=False, plaid=None, trousers=False, boots=False):
    """A garment's texture in its own colours (the material's factor stays white)."""
    c = Canvas(128, rgb(*colour))
    if trousers:
        # the belt with its buckle over the hips, seams down the legs
        c.rect(0, 0, 1, 0.07, rgb(0.18, 0.12, 0.08))
        c.rect(0.46, 0.0, 0.54, 0.08, rgb(0.8, 0.7, 0.4))
        c.stripes(0, 0.32, 1, 1, 32, shade(rgb(*colour), 0.75))
    if boots:
        # the soles under the feet (the first side of each foot ring) and the shafts' tops
        c.rect(0.0, 0.0, 0.27, 0.5, shade(rgb(*colour), 0.35))
        c.rect(0.0, 0.9, 1.0, 1.0, shade(rgb(*colour), 0.6))

    front_u = (TORSO_R[0] + TORSO_R[2]) / 2
    if plaid:
        c.stripes(0, 0, 1, 1, 9, factor(plaid), vertical=True)
        c.stripes(0, 0, 1, 1, 9, factor(plaid), vertical=False)
    if shirt:
        # buttons down the front, a darker collar band
        for k in range(6):
            c.dot(front_u, 0.12 + 0.08 * k, 1.3, factor(tuple(x * 0.55 for x in colour)))
        c.rect(TORSO_R[0], 0.0, TORSO_R[2], 0.05, factor(tuple(x * 0.85 for x in colour)))
        c.rect(CUFF_R[0], CUFF_R[3], CUFF_R[2], CUFF_R[1], factor(tuple(x * 0.9 for x in colour)))
    if vest:
        c.rect(EXTRA_R[0], EXTRA_R[3], EXTRA_R[2], EXTRA_R[1], factor(vest))
        for k in range(4):
            c.dot(front_u, EXTRA_R[3] + 0.06 + 0.07 * k, 1.3, factor(tuple(x * 0.5 for x in vest)))
    if star:
        # a tin star on his left breast
        u = front_u - 0.085
        c.dot(u, 0.2, 3.2, factor((0.85, 0.75, 0.35)))
    return c.png()


def build_clothes(path, skeleton, bones):
    g = Glb()
    skin_index = skeleton.add_to(g)
    joints = {n: i for i, n in enumerate(bones)}
    materials = {}

    def material(name, colour, roughness=0.9, **paint):
        """The garment's material, made once over the levels."""
        if name not in materials:
            materials[name] = g.add_material(name, roughness=roughness,
                                             texture=g.add_image_png(name, paint_cloth(colour, **paint)))
        return materials[name]

    counts = build_levels(g, skin_index, lambda: garment_pieces(joints, material))
    g.write(path)
    return counts


def garment_pieces(joints, material):
    garments = {}
    for name, colour, down_to, plaid in (("Shirt_Full", (0.85, 0.8, 0.68), 0.93, None),
                                         ("Shirt_Blue", (0.35, 0.45, 0.65), 0.93, None),
                                         ("Shirt_Rolled", (0.7, 0.25, 0.2), 1.17, (0.35, 0.1, 0.08))):
        part = Part(joints)
        # the rolled-up shirt is worn buttoned to the neck
        shirt_body(part, 0.0, v_neck=name != "Shirt_Rolled")
        sleeves(part, down_to, 0.011)
        garments[name] = (part, material(name, colour, shirt=True, plaid=plaid))

    # a waistcoat over a shirt: the vest's body painted apart from the sleeves
    vest = Part(joints)
    shirt_body(vest, 0.0, v_neck=False)
    sleeves(vest, 0.93, 0.011)
    vest_rows = [r for r in SHIRT if r[0] <= 1.46]
    shirt_body(vest, 0.01, v_neck=False, region=EXTRA_R, rows=vest_rows)
    garments["Shirt_Vest"] = (vest, material("Shirt_Vest", (0.88, 0.86, 0.8), shirt=True, vest=(0.35, 0.22, 0.14)))

    # the sheriff's long coat, down to the knees, with his star
    coat = Part(joints)
    coat_rows = [(r[0], r[1] + 0.02, r[2] + 0.018, r[3] + 0.018, r[4], r[5]) for r in SHIRT]
    shirt_body(coat, 0.0, v_neck=False, rows=coat_rows)
    sleeves(coat, 0.93, 0.024)
    skirt = []
    skirt_skins = []
    for y, rx, rz in ((0.92, 0.205, 0.135), (0.75, 0.225, 0.15), (0.55, 0.235, 0.158)):
        ring = ellipse(y, rx, rz, sides=16)
        skirt.append(ring)
        leg = 0.0 if y > 0.9 else 0.6
        skirt_skins.append([{"Hips": 1 - leg, ("Left" if p[0] < 0 else "Right") + "UpperLeg": leg} if leg else
                            {"Hips": 1} for p in ring])
    coat.loft(skirt, skirt_skins, EXTRA_R, caps=(False, False))
    garments["Coat"] = (coat, material("Coat", (0.2, 0.18, 0.17), star=True, shirt=True))

    for name, colour in (("Pants", (0.22, 0.3, 0.48)), ("Pants_Brown", (0.4, 0.3, 0.2))):
        pants = Part(joints)
        pelvis = [(0.86, 0.17, 0.11, 0.11, 0.0, {"Hips": 1}), (0.95, 0.183, 0.117, 0.117, 0.0, {"Hips": 1}),
                  (1.05, 0.167, 0.112, 0.108, 0.0, {"Hips": 0.3, "Spine": 0.7})]
        pants.loft(torso_rings(pelvis), [r[5] for r in pelvis], (0.02, 0.3, 0.98, 0.02))
        legs = [(0.95, 0.095, {"Hips": 0.5, "*UpperLeg": 0.5}), (0.85, 0.094, {"*UpperLeg": 1}),
                (0.65, 0.078, {"*UpperLeg": 1}), (0.5, 0.066, {"*UpperLeg": 0.5, "*LowerLeg": 0.5}),
                (0.38, 0.068, {"*LowerLeg": 1}), (0.2, 0.057, {"*LowerLeg": 1}),
                (0.1, 0.055, {"*LowerLeg": 0.5, "*Foot": 0.5})]
        add_limb(pants, legs, 0.1, 1.0, (0.02, 0.32, 0.98, 0.98))
        garments[name] = (pants, material(name, colour, roughness=0.95, trousers=True))

    boots = Part(joints)
    add_feet(boots, 1.0, (0.02, 0.02, 0.98, 0.48), grow=0.012)
    shaft = [(0.07, 0.06, {"*LowerLeg": 0.5, "*Foot": 0.5}), (0.2, 0.066, {"*LowerLeg": 1}),
             (0.36, 0.075, {"*LowerLeg": 1})]
    add_limb(boots, shaft, 0.1, 1.0, (0.02, 0.52, 0.98, 0.98), caps=(False, True))
    garments["Boots"] = (boots, material("Boots", (0.32, 0.2, 0.11), roughness=0.6, boots=True))
    return garments


# --- hats and the tie: plain meshes in their bone's space (the Head bone stands at 1.6 m, the Neck at 1.5 m) ------

def hat(part, brim, crown, crown_height, curl, region_brim, region_crown, region_band):
    sides = 14
    (bx, bz), (ox, oz) = brim
    base = 0.165

    def outer(y):
        ring = ellipse(y, ox, oz, sides=sides)
        return [(p[0], p[1] + curl * (p[0] / ox) ** 2, p[2]) for p in ring]

    inner_top, inner_bottom = ellipse(base + 0.006, bx, bz, sides=sides), ellipse(base - 0.002, bx, bz, sides=sides)
    outer_top, outer_bottom = outer(base + 0.008), outer(base - 0.002)
    part.loft([inner_top, outer_top], [{}, {}], region_brim, caps=(False, False), centre=(0, -5, 0))
    part.loft([outer_top, outer_bottom], [{}, {}], region_brim, caps=(False, False), centre=(0, base, 0))
    part.loft([outer_bottom, inner_bottom], [{}, {}], region_brim, caps=(False, False), centre=(0, 5, 0))
    (cx0, cz0), (cx1, cz1) = crown
    top = base + crown_height
    crown_rings = [ellipse(base - 0.004, cx0, cz0, sides=sides), ellipse(base + 0.035, cx0 * 0.99, cz0 * 0.99,
                                                                          sides=sides),
                   ellipse(top - 0.02, cx1, cz1, sides=sides), ellipse(top, cx1 * 0.8, cz1 * 0.85, sides=sides),
                   ellipse(top - 0.012, cx1 * 0.2, cz1 * 0.5, sides=sides)]
    part.loft(crown_rings[:2], [{}, {}], region_band, caps=(False, False), centre=(0, base, 0))
    part.loft(crown_rings[1:], [{}] * 4, region_crown, caps=(False, True), centre=(0, base + 0.05, 0))


def build_hats(path):
    g = Glb()
    pieces = {}
    for name, colour, band, brim, crown, height, curl in (
            ("Hat_Cowboy", (0.5, 0.38, 0.25), (0.2, 0.13, 0.08), ((0.1, 0.112), (0.205, 0.225)),
             ((0.098, 0.11), (0.09, 0.1)), 0.13, 0.04),
            ("Hat_Sheriff", (0.1, 0.1, 0.1), (0.55, 0.55, 0.55), ((0.1, 0.112), (0.22, 0.235)),
             ((0.1, 0.112), (0.094, 0.104)), 0.15, 0.015)):
        part = Part()
        hat(part, brim, crown, height, curl, (0.02, 0.5, 0.98, 0.98), (0.02, 0.02, 0.98, 0.3), (0.02, 0.35, 0.98, 0.45))
        c = Canvas(64, rgb(*colour))
        c.rect(0, 0.32, 1, 0.48, rgb(*band))
        c.rect(0, 0.5, 1, 1, shade(rgb(*colour), 0.88))
        mat = g.add_material(name, roughness=0.9, texture=g.add_image_png(name, c.png()))
        pieces[name] = (part, mat)
    # a string tie with a bow, at the collar's V in front of the neck bone
    tie = Part()
    knot = (0.0, -0.045, 0.113)
    tie.box(knot, (0.016, 0.016, 0.012), {}, (0.1, 0.1, 0.9, 0.9))
    for sign in (-1, 1):
        tie.box((sign * 0.02, knot[1], knot[2]), (0.026, 0.022, 0.008), {}, (0.1, 0.1, 0.9, 0.9),
                rotation_z=sign * 0.25)
        tie.box((sign * 0.007, knot[1] - 0.045, knot[2] + 0.004), (0.006, 0.08, 0.004), {}, (0.1, 0.1, 0.9, 0.9),
                rotation_z=sign * 0.08)
    pieces["Tie"] = (tie, g.add_material("Tie", color=(0.6, 0.08, 0.08, 1.0), roughness=0.7))
    for name, (part, mat) in pieces.items():
        g.add_node(name, mesh=g.add_mesh(name, [part.primitive(mat)]))
    g.write(path)
    return {name: len(part.positions) for name, (part, mat) in pieces.items()}


# --- hair and beards: plain meshes in their socket's space, white so that the hair colour tints them --------------

def head_shell(part, centre, radii, grow, lat_low, theta_range, region, rows=5, closed=True, sides=14, lat_top=None):
    """A shell over part of the head's ellipsoid: columns at angles across theta_range (0 his front), each from the
    latitude lat_low(theta) up to lat_top(theta) (the crown when None)."""
    cx, cy, cz = centre
    rx, ry, rz = (r * grow for r in radii)
    t0, t1 = theta_range
    count = sides if closed else sides + 1
    thetas = [t0 + (t1 - t0) * j / sides for j in range(count)]
    rings = []
    for i in range(rows):
        ring = []
        for th in thetas:
            lo = lat_low(th)
            hi = lat_top(th) if lat_top else math.pi / 2
            phi = lo + (hi - lo) * i / (rows - 1)
            # over the head's own profile, so that the shell keeps its distance from the skin everywhere
            k = head_radius_at(math.sin(phi))
            ring.append((cx + rx * k * math.sin(th), cy + ry * math.sin(phi), cz + rz * k * math.cos(th)))
        rings.append(ring)
    part.loft(rings, [{}] * rows, region, closed=closed, caps=(False, False), centre=centre)
    return rings


def build_hair(path):
    g = Glb()
    (hx, hy, hz), radii = BODIES["M"]["head"]
    pieces = {}
    # the hair sockets: hairs at 1.72 m, beards at (0, 1.6, 0.09)
    on_hairs = (hx, hy - 1.72, hz)
    on_beard = (hx, hy - 1.6, hz - 0.09)

    def hairline(theta):
        a = abs(math.atan2(math.sin(theta), math.cos(theta))) / math.pi
        return 0.55 - 1.1 * a

    c = Canvas(64, (235, 235, 235))
    c.stripes(0, 0, 1, 1, 3, (170, 170, 170), vertical=True)
    hair_material = g.add_material("Hair", color=(1, 1, 1, 1), roughness=0.7, texture=g.add_image_png("Hair", c.png()))

    short = Part()
    rings = head_shell(short, on_hairs, radii, 1.12, hairline, (math.pi, 3 * math.pi), (0.02, 0.98, 0.98, 0.02))
    # a rim where the hair meets the skin
    rim = [(p[0] + (on_hairs[0] - p[0]) * 0.1, p[1], p[2] + (on_hairs[2] - p[2]) * 0.1) for p in rings[0]]
    short.loft([rim, rings[0]], [{}, {}], (0.02, 0.98, 0.98, 0.9), caps=(False, False),
               centre=(on_hairs[0], on_hairs[1] + 0.3, on_hairs[2]))
    pieces["Hair_Short"] = short

    long_hair = Part()
    rings = head_shell(long_hair, on_hairs, radii, 1.13, hairline, (math.pi, 3 * math.pi), (0.02, 0.98, 0.98, 0.02))
    # hanging down his back to the shoulders
    fall = []
    for y in (hy - 1.72 - 0.02, hy - 1.72 - 0.12, hy - 1.72 - 0.25):
        depth = 1.0 if y > hy - 1.72 - 0.05 else 0.9
        fall.append([(0.105 * math.sin(th), y, on_hairs[2] - 0.108 * depth * abs(math.cos(th)) - 0.005)
                     for th in [0.62 * math.pi + 0.76 * math.pi * j / 8 for j in range(9)]])
    long_hair.loft(fall, [{}] * 3, (0.02, 0.98, 0.98, 0.5), closed=False, caps=(False, False),
                   centre=(0.0, on_hairs[1] - 0.1, on_hairs[2] + 0.05))
    pieces["Hair_Long"] = long_hair

    beard = Part()
    head_shell(beard, on_beard, radii, 1.1, lambda th: -math.pi / 2, (-1.9, 1.9), (0.02, 0.98, 0.98, 0.02),
               closed=False, sides=10, rows=4,
               lat_top=lambda th: -0.48 + 0.5 * min(1.0, abs(th) / 1.4))
    pieces["Beard_Full"] = beard
    moustache = Part()
    mouth = (0.0, hy - 1.6 - 0.036, on_beard[2] + radii[2] * 0.96)
    moustache.box(mouth, (0.03, 0.012, 0.012), {}, (0.1, 0.1, 0.9, 0.9))
    for sign in (-1, 1):
        moustache.box((sign * 0.025, mouth[1] - 0.006, mouth[2] - 0.006), (0.026, 0.01, 0.01), {}, (0.1, 0.1, 0.9, 0.9),
                      rotation_z=-sign * 0.5)
    pieces["Beard_Moustache"] = moustache
    for name, part in pieces.items():
        g.add_node(name, mesh=g.add_mesh(name, [part.primitive(hair_material)]))
    g.write(path)
    return {name: len(part.positions) for name, part in pieces.items()}
