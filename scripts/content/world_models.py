"""The sample world's models: town buildings, props and nature, low-poly, built from boxes, prisms and cylinders.

Models are authored in glTF space (right-handed, +y up, metres), standing on y = 0 around the origin, with their
front (doors, porches, signs) towards +z; the world generator turns them to face where they stand. Each model has
one visible node named after it (one primitive per material, in the order of `Model.keys()`) and a node
"Collider" of plain boxes; `Model.colliders` lists the same boxes for the scene's box colliders.
"""
import math

from glb import Glb, MeshBuilder
from world_noise import hash01
import world_textures as tex

# material key -> texture (or None), tint, glossiness, uvs per metre, physic material
MATERIALS = {
    "Planks_Red": ("Town/Planks", (0.78, 0.36, 0.27), 0.1, 0.5),
    "Planks_Ochre": ("Town/Planks", (0.90, 0.72, 0.44), 0.1, 0.5),
    "Planks_White": ("Town/Planks", (1.0, 0.98, 0.93), 0.15, 0.5),
    "Planks_Blue": ("Town/Planks", (0.58, 0.70, 0.78), 0.1, 0.5),
    "Planks_Green": ("Town/Planks", (0.60, 0.70, 0.54), 0.1, 0.5),
    "Planks_Grey": ("Town/Planks", (0.80, 0.76, 0.70), 0.05, 0.5),
    "Planks_Brown": ("Town/Planks", (0.66, 0.50, 0.36), 0.08, 0.5),
    "Trim": ("Town/Planks", (0.96, 0.92, 0.82), 0.15, 1.0),
    "Wood_Dark": ("Town/Planks", (0.46, 0.34, 0.25), 0.05, 1.0),
    "Shingles": ("Town/Shingles", (1.0, 1.0, 1.0), 0.05, 0.5),
    "Tin": ("Town/Tin", (1.0, 1.0, 1.0), 0.35, 0.5),
    "Brick": ("Town/Brick", (1.0, 1.0, 1.0), 0.05, 0.5),
    "Stone": ("Town/Stone", (1.0, 1.0, 1.0), 0.05, 0.4),
    "Window": ("Town/Window", (1.0, 1.0, 1.0), 0.6, None),
    "Door": ("Town/Door", (1.0, 1.0, 1.0), 0.1, None),
    "Sign": ("Town/Signs", (1.0, 1.0, 1.0), 0.1, None),
    "Hay": ("Town/Hay", (1.0, 1.0, 1.0), 0.0, 0.5),
    "Metal": ("Town/Metal", (1.0, 1.0, 1.0), 0.45, 1.0),
    "Lamp": (None, (1.0, 0.86, 0.48), 0.7, 1.0),
    "Paint_Red": (None, (0.72, 0.10, 0.08), 0.4, 1.0),
    "Paint_White": (None, (0.94, 0.94, 0.90), 0.4, 1.0),
    "Water": (None, (0.20, 0.34, 0.40), 0.9, 1.0),
    "Bark": ("Nature/Bark", (1.0, 1.0, 1.0), 0.0, 1.0),
    "Dead_Wood": ("Nature/Bark", (0.95, 0.92, 0.88), 0.0, 1.0),
    "Foliage": ("Nature/Foliage", (1.0, 1.0, 1.0), 0.05, 0.5),
    "Foliage_Dry": ("Nature/Foliage", (1.15, 1.05, 0.75), 0.0, 0.5),
    "Pine": ("Nature/Pine", (1.0, 1.0, 1.0), 0.05, 0.5),
    "Rock": ("Nature/Rock", (1.0, 1.0, 1.0), 0.05, 0.25),
    "Rock_Grey": ("Nature/Rock", (0.82, 0.86, 0.90), 0.05, 0.25),
    "Cactus": ("Nature/Cactus", (1.0, 1.0, 1.0), 0.15, 1.0),
}


NATURE_MATERIALS = {"Water", "Bark", "Dead_Wood", "Foliage", "Foliage_Dry", "Pine", "Rock", "Rock_Grey", "Cactus"}


def material_path(key):
    """The material record a renderer names for a material key."""
    return "Materials/%s/%s" % ("Nature" if key in NATURE_MATERIALS else "Town", key)


# faces: name -> (right, outward normal), as seen from outside
FACES = {
    "+z": ((1, 0, 0), (0, 0, 1)),
    "-z": ((-1, 0, 0), (0, 0, -1)),
    "+x": ((0, 0, -1), (1, 0, 0)),
    "-x": ((0, 0, 1), (-1, 0, 0)),
}
UP = (0, 1, 0)


def _add(a, b, k=1.0):
    return (a[0] + b[0] * k, a[1] + b[1] * k, a[2] + b[2] * k)


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _norm(a):
    n = math.sqrt(_dot(a, a)) or 1.0
    return (a[0] / n, a[1] / n, a[2] / n)


class Model:
    def __init__(self, name):
        self.name = name
        self.parts = {}
        self.colliders = []  # (center, size, physic material name)

    def b(self, key):
        if key not in self.parts:
            scale = MATERIALS[key][3]
            self.parts[key] = MeshBuilder(uv_scale=scale if scale else 1.0)
        return self.parts[key]

    def keys(self):
        return list(self.parts.keys())

    # shapes
    def box(self, key, center, size, rotation_y=0.0):
        self.b(key).box(center, size, rotation_y)

    def poly(self, key, points, outward, uvs=None):
        """A flat polygon, wound so that its front faces `outward`."""
        n = _cross(_sub(points[1], points[0]), _sub(points[2], points[0]))
        if _dot(n, outward) < 0:
            points = list(reversed(points))
            uvs = list(reversed(uvs)) if uvs else None
        self.b(key).polygon(points, uvs)

    def quad(self, key, center, face, w, h, uvs=None, out=0.02):
        right, normal = FACES[face] if isinstance(face, str) else face
        c = _add(center, normal, out)
        bl = _add(_add(c, right, -w / 2), UP, -h / 2)
        br = _add(_add(c, right, w / 2), UP, -h / 2)
        tr = _add(_add(c, right, w / 2), UP, h / 2)
        tl = _add(_add(c, right, -w / 2), UP, h / 2)
        if uvs is None:
            uvs = [(0, 1), (1, 1), (1, 0), (0, 0)]
        self.b(key).polygon([bl, br, tr, tl], uvs)

    def beam(self, key, p0, p1, thickness):
        """A square post from p0 to p1."""
        axis = _norm(_sub(p1, p0))
        side = _norm(_cross(axis, (0, 1, 0) if abs(axis[1]) < 0.9 else (1, 0, 0)))
        other = _cross(side, axis)
        t = thickness / 2
        signs = ((-1, -1), (1, -1), (1, 1), (-1, 1))
        corners = [_add(_add((0, 0, 0), side, sx * t), other, sy * t) for sx, sy in signs]
        bottom = [_add(p0, c) for c in corners]
        top = [_add(p1, c) for c in corners]
        centre = _add(p0, _sub(p1, p0), 0.5)
        for i in range(4):
            j = (i + 1) % 4
            quad = [bottom[i], bottom[j], top[j], top[i]]
            mid = _add(_add(bottom[i], bottom[j]), _add(top[i], top[j]))
            mid = (mid[0] / 4, mid[1] / 4, mid[2] / 4)
            self.poly(key, quad, _sub(mid, centre))
        self.poly(key, bottom, _sub(p0, p1))
        self.poly(key, top, _sub(p1, p0))

    def cylinder(self, key, center, radius, height, sides=8, top_radius=None, caps=True):
        self.b(key).cylinder(center, radius, height, sides, top_radius, caps)

    def gable_roof(self, key, x0, x1, z0, z1, y, rise, axis="z", overhang=0.35, under=True):
        """A two-slope roof over the rectangle, ridge along `axis`; uvs run along the ridge (u) and down (v)."""
        s = MATERIALS[key][3] or 1.0
        if axis == "z":
            xm = (x0 + x1) / 2
            za, zb = z0 - overhang, z1 + overhang
            half = (x1 - x0) / 2 + overhang
            drop = rise * overhang / ((x1 - x0) / 2)
            slope = math.hypot(half, rise + drop)
            ridge_a, ridge_b = (xm, y + rise, za), (xm, y + rise, zb)
            for ex, sign in ((x0 - overhang, -1), (x1 + overhang, 1)):
                ea, eb = (ex, y - drop, za), (ex, y - drop, zb)
                pts = [ridge_a, ridge_b, eb, ea]
                uvs = [(za * s, 0), (zb * s, 0), (zb * s, slope * s), (za * s, slope * s)]
                self.poly(key, pts, (sign * rise, half, 0), uvs)
                if under:
                    self.poly(key, pts, (-sign * rise, -half, 0), uvs)
        else:
            zm = (z0 + z1) / 2
            xa, xb = x0 - overhang, x1 + overhang
            half = (z1 - z0) / 2 + overhang
            drop = rise * overhang / ((z1 - z0) / 2)
            slope = math.hypot(half, rise + drop)
            ridge_a, ridge_b = (xa, y + rise, zm), (xb, y + rise, zm)
            for ez, sign in ((z0 - overhang, -1), (z1 + overhang, 1)):
                ea, eb = (xa, y - drop, ez), (xb, y - drop, ez)
                pts = [ridge_a, ridge_b, eb, ea]
                uvs = [(xa * s, 0), (xb * s, 0), (xb * s, slope * s), (xa * s, slope * s)]
                self.poly(key, pts, (0, half, sign * rise), uvs)
                if under:
                    self.poly(key, pts, (0, -half, -sign * rise), uvs)

    def gable_ends(self, key, x0, x1, z0, z1, y, rise, axis="z"):
        if axis == "z":
            xm = (x0 + x1) / 2
            for z, out in ((z0, -1), (z1, 1)):
                self.poly(key, [(x0, y, z), (x1, y, z), (xm, y + rise, z)], (0, 0, out))
        else:
            zm = (z0 + z1) / 2
            for x, out in ((x0, -1), (x1, 1)):
                self.poly(key, [(x, y, z0), (x, y, z1), (x, y + rise, zm)], (out, 0, 0))

    def shed_roof(self, key, x0, x1, z0, z1, y_back, y_front, thickness=0.08):
        """A flat sloping roof from z0 (high) to z1 (low) with a thin edge; both sides drawn."""
        s = MATERIALS[key][3] or 1.0
        top = [(x0, y_back, z0), (x1, y_back, z0), (x1, y_front, z1), (x0, y_front, z1)]
        length = math.hypot(z1 - z0, y_back - y_front)
        uvs = [(x0 * s, 0), (x1 * s, 0), (x1 * s, length * s), (x0 * s, length * s)]
        self.poly(key, top, (0, 1, 0), uvs)
        low = [(p[0], p[1] - thickness, p[2]) for p in top]
        self.poly(key, low, (0, -1, 0), uvs)
        self.poly(key, [top[3], top[2], low[2], low[3]], (0, 0, 1 if z1 > z0 else -1))

    def window(self, center, face, w=1.1, h=1.5, shutters=None):
        right, normal = FACES[face]
        self.quad("Window", center, face, w, h, out=0.03)
        sill = _add(_add(center, UP, -h / 2 - 0.05), normal, 0.06)
        size = (w + 0.3, 0.08, 0.14) if face in ("+z", "-z") else (0.14, 0.08, w + 0.3)
        self.box("Trim", sill, size)
        if shutters:
            for side in (-1, 1):
                c = _add(center, right, side * (w / 2 + 0.28))
                self.quad(shutters, c, face, 0.45, h, out=0.05)

    def door(self, center, face, w=1.1, h=2.2):
        self.quad("Door", center, face, w, h, out=0.03)
        right, normal = FACES[face]
        top = _add(_add(center, UP, h / 2 + 0.06), normal, 0.05)
        size = (w + 0.25, 0.12, 0.1) if face in ("+z", "-z") else (0.1, 0.12, w + 0.25)
        self.box("Trim", top, size)

    def sign(self, index, center, face, height):
        u0, u1, ratio = tex.sign_extent(index)
        v0, v1 = tex.sign_row_v(index)
        width = height * ratio
        self.quad("Sign", center, face, width, height, uvs=[(u0, v1), (u1, v1), (u1, v0), (u0, v0)], out=0.09)
        right, normal = FACES[face]
        back = _add(center, normal, 0.03)
        size = (width + 0.2, height + 0.2, 0.06) if face in ("+z", "-z") else (0.06, height + 0.2, width + 0.2)
        self.box("Wood_Dark", back, size)
        return width

    def rock(self, key, center, radius, scale=(1, 1, 1), seed=0, rings=4, sides=7, roughness=0.28):
        cx, cy, cz = center
        grid = []
        for r in range(rings + 1):
            row = []
            for s in range(sides):
                phi = math.pi * r / rings
                th = 2 * math.pi * (s + 0.5 * (r % 2)) / sides
                k = 1.0 + roughness * (hash01(r if 0 < r < rings else 0, s if 0 < r < rings else 0, seed) - 0.5)
                row.append((cx + radius * k * math.sin(phi) * math.cos(th) * scale[0],
                            cy + radius * k * math.cos(phi) * scale[1],
                            cz + radius * k * math.sin(phi) * math.sin(th) * scale[2]))
            grid.append(row)
        for r in range(rings):
            for s in range(sides):
                a, b = grid[r][s], grid[r][(s + 1) % sides]
                c, d = grid[r + 1][s], grid[r + 1][(s + 1) % sides]
                mid = ((a[0] + d[0]) / 2, (a[1] + d[1]) / 2, (a[2] + d[2]) / 2)
                out = _sub(mid, center)
                if r == 0:
                    self.poly(key, [a, c, d], out)
                elif r == rings - 1:
                    self.poly(key, [a, b, c], out)
                else:
                    self.poly(key, [a, b, d, c], out)

    def collide(self, center, size, material):
        self.colliders.append((tuple(center), tuple(size), material))

    # output
    def save(self, path, colours):
        g = Glb()
        prims = []
        for key in self.keys():
            texture, tint, gloss, _ = MATERIALS[key]
            base = colours.get(texture, (1, 1, 1)) if texture else (1, 1, 1)
            colour = (min(1.0, base[0] * tint[0]), min(1.0, base[1] * tint[1]), min(1.0, base[2] * tint[2]), 1.0)
            m = g.add_material(key, color=colour, roughness=1.0 - gloss)
            prims.append(self.parts[key].primitive(m))
        g.add_node(self.name, mesh=g.add_mesh(self.name, prims))
        if self.colliders:
            cb = MeshBuilder()
            for center, size, _ in self.colliders:
                cb.box(center, size)
            g.add_node("Collider", mesh=g.add_mesh(self.name + "_Collider", [cb.primitive(None)]))
        return g.write(path)

    def bounds(self):
        lo, hi = [1e9] * 3, [-1e9] * 3
        for b in self.parts.values():
            for p in b.positions:
                for i in range(3):
                    lo[i], hi[i] = min(lo[i], p[i]), max(hi[i], p[i])
        return lo, hi


# town buildings ----------------------------------------------------------------------------------------------------

def _porch(m, w, z_front, depth, height=0.25, posts=None, post_top=3.0, floor="Planks_Grey"):
    m.box(floor, (0, height / 2, z_front + depth / 2), (w, height, depth))
    m.collide((0, height / 2, z_front + depth / 2), (w, height, depth), "Wood")
    for x in posts or []:
        m.box("Wood_Dark", (x, (height + post_top) / 2, z_front + depth - 0.15), (0.18, post_top - height, 0.18))


def porch_ramp(name, run, rise, width, floor="Planks_Grey"):
    """A ramp of planks onto a porch or platform, built in the frame of its collider: that frame is tilted by the
    slope about x, its walking surface at y = 0 running from the foot (-z) up to the porch's edge (+z), centred on
    the origin. Below the surface the ramp fills down to the ground level of its foot, a wedge whose back stands
    straight under the porch's edge."""
    m = Model(name)
    length = math.hypot(run, rise)
    sin_a, cos_a = rise / length, run / length
    # straight down by the rise, in the tilted frame
    down = (0.0, -rise * cos_a, -rise * sin_a)
    w = width / 2
    foot_l, foot_r = (-w, 0.0, -length / 2), (w, 0.0, -length / 2)
    edge_l, edge_r = (-w, 0.0, length / 2), (w, 0.0, length / 2)
    back_l, back_r = _add(edge_l, down), _add(edge_r, down)
    m.poly(floor, [foot_l, foot_r, edge_r, edge_l], (0.0, 1.0, 0.0))
    m.poly(floor, [foot_r, back_r, edge_r], (1.0, 0.0, 0.0))
    m.poly(floor, [foot_l, edge_l, back_l], (-1.0, 0.0, 0.0))
    m.poly(floor, [edge_l, edge_r, back_r, back_l], (0.0, 0.0, 1.0))
    m.poly(floor, [foot_l, back_l, back_r, foot_r], _sub((0.0, 0.0, 0.0), (0.0, cos_a, sin_a)))
    return m


def _side_windows(m, w, zs, ys, size=(1.0, 1.4), shutters=None):
    for z in zs:
        for y in ys:
            m.window((w / 2, y, z), "+x", *size, shutters=shutters)
            m.window((-w / 2, y, z), "-x", *size, shutters=shutters)


def two_storey(name, walls, sign_index, w=12.0, d=16.0):
    """The saloon and the hotel: two floors, a false front with the sign, a porch with a balcony over it."""
    m = Model(name)
    h = 7.2
    m.box(walls, (0, h / 2, 0), (w, h, d))
    m.gable_roof("Shingles", -w / 2, w / 2, -d / 2, d / 2 - 0.3, h, 2.4, overhang=0.35)
    m.gable_ends(walls, -w / 2, w / 2, -d / 2, -d / 2, h, 2.4)
    # the false front, stepped in the middle
    zf = d / 2 + 0.15
    m.box(walls, (0, (h + 9.0) / 2, zf), (w + 0.3, 9.0 - h, 0.3))
    m.box(walls, (0, 9.0 + 0.45, zf), (5.0, 0.9, 0.3))
    m.box("Trim", (0, 9.0 + 0.95, zf), (5.3, 0.15, 0.45))
    m.box("Trim", (0, 9.02, zf), (w + 0.5, 0.12, 0.42))
    m.sign(sign_index, (0, 8.05, zf + 0.15), "+z", 1.25)
    # porch, posts and the balcony over it
    zp = d / 2 + 0.3
    _porch(m, w + 1.0, zp, 3.2, posts=[-w / 2 - 0.3, -w / 4, w / 4, w / 2 + 0.3], post_top=3.6)
    m.box("Planks_Grey", (0, 3.7, zp + 1.6), (w + 1.0, 0.2, 3.2))
    m.box("Trim", (0, 4.75, zp + 3.05), (w + 1.0, 0.1, 0.1))
    for i in range(int(w + 1.0) * 2 + 1):
        x = -(w + 1.0) / 2 + i * 0.5
        m.box("Trim", (x, 4.22, zp + 3.05), (0.06, 0.95, 0.06))
    for side in (-1, 1):
        m.box("Trim", (side * (w + 1.0) / 2, 4.75, zp + 1.6), (0.1, 0.1, 3.2))
    # ground floor: swinging doors in a dark doorway, windows either side
    front = d / 2
    m.quad("Wood_Dark", (0, 1.35, front), "+z", 1.8, 2.7, out=0.01)
    for side in (-1, 1):
        m.box("Planks_Brown", (side * 0.46, 1.45, front + 0.12), (0.84, 1.0, 0.05))
    m.box("Trim", (0, 2.75, front + 0.05), (2.1, 0.14, 0.1))
    for x in (-3.9, 3.9):
        m.window((x, 1.8, front), "+z", 1.7, 1.8)
    # upper floor: a door onto the balcony between windows
    m.door((0, 4.95, front), "+z", 1.0, 2.1)
    for x in (-3.9, 3.9):
        m.window((x, 5.3, front), "+z", 1.2, 1.6)
    _side_windows(m, w, (-4.5, 0.0, 4.5), (1.9, 5.3))
    m.window((2.5, 5.3, -d / 2), "-z", 1.1, 1.5)
    m.door((-2.5, 1.1, -d / 2), "-z")
    m.collide((0, (h + 1.2) / 2, 0), (w, h + 1.2, d), "Wood")
    m.collide((0, 4.6, zf), (w + 0.3, 9.2, 0.3), "Wood")
    return m


def general_store():
    m = Model("General_Store")
    w, d, h = 10.0, 14.0, 4.6
    m.box("Planks_Ochre", (0, h / 2, 0), (w, h, d))
    m.gable_roof("Shingles", -w / 2, w / 2, -d / 2, d / 2 - 0.3, h, 2.0)
    m.gable_ends("Planks_Ochre", -w / 2, w / 2, -d / 2, -d / 2, h, 2.0)
    zf = d / 2 + 0.15
    m.box("Planks_Ochre", (0, (h + 7.2) / 2, zf), (w + 0.3, 7.2 - h, 0.3))
    m.box("Trim", (0, 7.25, zf), (w + 0.5, 0.12, 0.42))
    m.sign(1, (0, 6.05, zf + 0.15), "+z", 0.85)
    zp = d / 2 + 0.3
    _porch(m, w + 0.6, zp, 2.8, posts=[-w / 2 - 0.1, -w / 6, w / 6, w / 2 + 0.1], post_top=3.3)
    m.shed_roof("Tin", -w / 2 - 0.4, w / 2 + 0.4, zp - 0.1, zp + 3.1, 3.7, 3.2)
    m.door((0, 1.1, d / 2), "+z", 1.6, 2.3)
    for x in (-3.0, 3.0):
        m.window((x, 1.75, d / 2), "+z", 2.3, 2.0)
    _side_windows(m, w, (-3.5, 3.5), (1.9,))
    m.collide((0, (h + 1.0) / 2, 0), (w, h + 1.0, d), "Wood")
    m.collide((0, 3.6, zf), (w + 0.3, 7.2, 0.3), "Wood")
    return m


def barbershop():
    m = Model("Barbershop")
    w, d, h = 7.0, 10.0, 4.0
    m.box("Planks_Blue", (0, h / 2, 0), (w, h, d))
    m.gable_roof("Shingles", -w / 2, w / 2, -d / 2, d / 2 - 0.3, h, 1.6)
    m.gable_ends("Planks_Blue", -w / 2, w / 2, -d / 2, -d / 2, h, 1.6)
    zf = d / 2 + 0.15
    m.box("Planks_Blue", (0, (h + 6.0) / 2, zf), (w + 0.3, 6.0 - h, 0.3))
    m.box("Trim", (0, 6.05, zf), (w + 0.5, 0.12, 0.42))
    m.sign(2, (0, 4.95, zf + 0.15), "+z", 0.85)
    zp = d / 2 + 0.3
    _porch(m, w + 0.4, zp, 2.2)
    m.shed_roof("Tin", -w / 2 - 0.2, w / 2 + 0.2, zp - 0.1, zp + 1.6, 3.5, 3.1)
    m.door((-1.3, 1.1, d / 2), "+z")
    m.window((1.5, 1.75, d / 2), "+z", 2.0, 1.8)
    _side_windows(m, w, (-2.5, 2.5), (1.9,))
    # the barber's pole beside the door
    x, z = -2.9, zp + 1.9
    for i in range(8):
        m.cylinder("Paint_Red" if i % 2 == 0 else "Paint_White", (x, 0.25 + 1.0 + i * 0.2, z), 0.09, 0.2, 8,
                   caps=False)
    m.cylinder("Metal", (x, 0.25, z), 0.05, 1.0, 6)
    m.b("Paint_White").sphere((x, 2.95, z), 0.13, 3, 8)
    m.collide((0, (h + 0.8) / 2, 0), (w, h + 0.8, d), "Wood")
    m.collide((0, 3.0, zf), (w + 0.3, 6.0, 0.3), "Wood")
    return m


def _wall_with_holes(m, key, x0, x1, y0, y1, z, thickness, holes):
    """A wall across x at depth z with rectangular openings (hx0, hx1, hy0, hy1)."""
    xs = sorted({x0, x1} | {h[0] for h in holes} | {h[1] for h in holes})
    for a, b in zip(xs, xs[1:]):
        inside = [h for h in holes if h[0] <= a and b <= h[1]]
        ys = sorted({y0, y1} | {h[2] for h in inside} | {h[3] for h in inside})
        for c, e in zip(ys, ys[1:]):
            if any(h[2] <= c and e <= h[3] for h in inside):
                continue
            m.box(key, ((a + b) / 2, (c + e) / 2, z), (b - a, e - c, thickness))


def sheriff_office():
    """The office with a false front, and the jail: a stone wing with two barred cells seen through its windows."""
    m = Model("Sheriff_Office")
    w, d, h = 8.0, 10.0, 4.2
    ox = -3.0  # the office's centre; the jail wing stands at its right
    m.box("Planks_Brown", (ox, h / 2, 0), (w, h, d))
    m.gable_roof("Shingles", ox - w / 2, ox + w / 2, -d / 2, d / 2 - 0.3, h, 1.8)
    m.gable_ends("Planks_Brown", ox - w / 2, ox + w / 2, -d / 2, -d / 2, h, 1.8)
    zf = d / 2 + 0.15
    m.box("Planks_Brown", (ox, (h + 6.4) / 2, zf), (w + 0.3, 6.4 - h, 0.3))
    m.box("Trim", (ox, 6.45, zf), (w + 0.5, 0.12, 0.42))
    m.sign(3, (ox, 5.3, zf + 0.15), "+z", 0.9)
    zp = d / 2 + 0.3
    m.box("Planks_Grey", (ox, 0.125, zp + 1.2), (w + 0.4, 0.25, 2.4))
    for x in (ox - w / 2 - 0.05, ox + w / 2 + 0.05):
        m.box("Wood_Dark", (x, 1.7, zp + 2.25), (0.18, 2.9, 0.18))
    m.shed_roof("Tin", ox - w / 2 - 0.3, ox + w / 2 + 0.3, zp - 0.1, zp + 2.6, 3.5, 3.1)
    m.door((ox - 1.5, 1.1, d / 2), "+z")
    m.window((ox + 1.6, 1.75, d / 2), "+z", 1.6, 1.6)
    m.window((ox - w / 2, 1.9, 0), "-x", 1.0, 1.4)
    m.window((ox, 1.9, -d / 2), "-z", 1.0, 1.4)
    m.collide((ox, (h + 0.8) / 2, 0), (w, h + 0.8, d), "Wood")
    m.collide((ox, 3.2, zf), (w + 0.3, 6.4, 0.3), "Wood")
    m.collide((ox, 0.125, zp + 1.2), (w + 0.4, 0.25, 2.4), "Wood")
    # the jail: x from 1 to 9, stone walls 0.35 thick, windows with bars into two cells
    jx0, jx1, jd, jh, t = 1.0, 9.0, 9.0, 3.6, 0.35
    z0, z1 = -jd / 2, jd / 2
    holes = [(2.4, 3.6, 1.3, 2.3), (6.4, 7.6, 1.3, 2.3)]
    _wall_with_holes(m, "Stone", jx0, jx1, 0, jh, z1 - t / 2, t, holes)
    m.box("Stone", ((jx0 + jx1) / 2, jh / 2, z0 + t / 2), (jx1 - jx0, jh, t))
    m.box("Stone", (jx1 - t / 2, jh / 2, 0), (t, jh, jd - 2 * t))
    m.box("Stone", (jx0 + t / 2, jh / 2, 0), (t, jh, jd - 2 * t))
    m.box("Stone", ((jx0 + jx1) / 2, 0.05, 0), (jx1 - jx0 - 0.1, 0.1, jd - 0.1))
    m.box("Stone", ((jx0 + jx1) / 2, jh + 0.25, z1 - 0.1), (jx1 - jx0 + 0.2, 0.5, 0.3))
    m.shed_roof("Tin", jx0 - 0.1, jx1 + 0.25, z1 + 0.1, z0 - 0.3, jh + 0.15, jh - 0.1)
    for hx0, hx1, hy0, hy1 in holes:
        for i in range(5):
            x = hx0 + (i + 0.5) * (hx1 - hx0) / 5
            m.box("Metal", (x, (hy0 + hy1) / 2, z1 - t / 2), (0.04, hy1 - hy0, 0.04))
        m.box("Metal", ((hx0 + hx1) / 2, (hy0 + hy1) / 2, z1 - t / 2), (hx1 - hx0, 0.04, 0.04))
    m.sign(4, (5.0, 2.95, z1), "+z", 0.55)
    # inside: the cells' bars (a row facing the corridor at the back, a partition between the cells) and bunks
    zc = -0.6
    for i in range(int((jx1 - jx0 - 2 * t) / 0.22)):
        x = jx0 + t + 0.11 + i * 0.22
        m.box("Metal", (x, 1.3, zc), (0.04, 2.5, 0.04))
    m.box("Metal", ((jx0 + jx1) / 2, 2.55, zc), (jx1 - jx0 - 2 * t, 0.06, 0.06))
    for i in range(int((z1 - t - zc) / 0.22)):
        z = zc + 0.11 + i * 0.22
        m.box("Metal", (5.0, 1.3, z), (0.04, 2.5, 0.04))
    m.box("Metal", (5.0, 2.55, (zc + z1 - t) / 2), (0.06, 0.06, z1 - t - zc))
    for x in (3.0, 7.0):
        m.box("Planks_Brown", (x, 0.5, z1 - t - 0.5), (1.9, 0.12, 0.7))
        for dx in (-0.85, 0.85):
            m.box("Wood_Dark", (x + dx, 0.25, z1 - t - 0.5), (0.08, 0.5, 0.6))
    m.collide(((jx0 + jx1) / 2, (jh + 0.5) / 2, 0), (jx1 - jx0, jh + 0.5, jd), "Brick")
    return m


def stable():
    m = Model("Stable")
    w, d, h = 12.0, 16.0, 5.0
    m.box("Planks_Red", (0, h / 2, 0), (w, h, d))
    m.gable_roof("Shingles", -w / 2, w / 2, -d / 2, d / 2, h, 4.2, overhang=0.5)
    m.gable_ends("Planks_Red", -w / 2, w / 2, -d / 2, d / 2, h, 4.2)
    front = d / 2
    # the big double door with its braces
    m.quad("Wood_Dark", (0, 1.9, front), "+z", 4.0, 3.8, out=0.01)
    for side in (-1, 1):
        x = side * 1.0
        m.box("Planks_Brown", (x, 1.9, front + 0.06), (1.96, 3.8, 0.08))
        m.beam("Trim", (x - 0.9, 0.1, front + 0.12), (x + 0.9, 3.7, front + 0.12), 0.14)
        m.beam("Trim", (x + 0.9, 0.1, front + 0.12), (x - 0.9, 3.7, front + 0.12), 0.14)
        for y in (0.1, 3.7):
            m.box("Trim", (x, y, front + 0.12), (1.96, 0.16, 0.08))
    # the hay loft door, with hay showing
    m.quad("Hay", (0, 6.0, front), "+z", 1.6, 1.5, out=0.01)
    m.box("Trim", (0, 6.85, front + 0.05), (1.9, 0.14, 0.1))
    m.box("Wood_Dark", (0, 7.3, front + 0.6), (0.16, 0.16, 1.4))
    m.sign(5, (0, 4.4, front), "+z", 0.7)
    for z in (-5.0, -1.7, 1.6, 5.0):
        m.window((w / 2, 2.6, z), "+x", 0.9, 0.8)
        m.window((-w / 2, 2.6, z), "-x", 0.9, 0.8)
    m.collide((0, (h + 2.0) / 2, 0), (w, h + 2.0, d), "Wood")
    return m


def station():
    """The station house by the tracks (its front, +z, faces them) with the platform and its canopy."""
    m = Model("Station")
    w, d, h = 16.0, 7.0, 4.2
    m.box("Planks_Green", (0, h / 2, 0), (w, h, d))
    m.gable_roof("Shingles", -w / 2, w / 2, -d / 2, d / 2, h, 2.2, axis="x", overhang=0.5)
    m.gable_ends("Planks_Green", -w / 2, w / 2, -d / 2, d / 2, h, 2.2, axis="x")
    m.box("Brick", (4.5, h + 2.2, -1.0), (0.8, 2.2, 0.8))
    # platform and canopy on the track side
    pd, ph = 5.0, 0.45
    m.box("Planks_Grey", (0, ph / 2, d / 2 + pd / 2), (30.0, ph, pd))
    m.box("Wood_Dark", (0, ph / 2, d / 2 + pd - 0.05), (30.0, ph + 0.02, 0.12))
    m.collide((0, ph / 2, d / 2 + pd / 2), (30.0, ph, pd), "Wood")
    m.shed_roof("Tin", -w / 2 - 2.0, w / 2 + 2.0, d / 2 - 0.1, d / 2 + 4.0, 3.9, 3.4)
    for x in (-w / 2 - 1.6, -3.0, 3.0, w / 2 + 1.6):
        m.box("Wood_Dark", (x, (ph + 3.45) / 2, d / 2 + 3.7), (0.18, 3.45 - ph, 0.18))
    m.sign(6, (0, 3.05, d / 2), "+z", 0.6)
    m.sign(6, (0, 3.2, -d / 2), "-z", 0.75)
    for face, z in (("+z", d / 2), ("-z", -d / 2)):
        m.door((0, 1.1 + (ph if face == "+z" else 0), z), face, 1.2, 2.2)
        for x in (-5.0, -2.5, 2.5, 5.0):
            m.window((x, 1.9 + (ph if face == "+z" else 0), z), face, 1.0, 1.4)
    for face, x in (("+x", w / 2), ("-x", -w / 2)):
        m.window((x, 1.9, 0), face, 1.0, 1.4)
    m.collide((0, (h + 1.0) / 2, 0), (w, h + 1.0, d), "Wood")
    return m


def church():
    m = Model("Church")
    w, d, h = 9.0, 16.0, 5.5
    m.box("Planks_White", (0, h / 2, 0), (w, h, d))
    m.gable_roof("Shingles", -w / 2, w / 2, -d / 2, d / 2, h, 4.0, overhang=0.4)
    m.gable_ends("Planks_White", -w / 2, w / 2, -d / 2, d / 2, h, 4.0)
    # the bell tower at the front, a belfry and the spire with its cross
    tz = d / 2 + 0.4
    m.box("Planks_White", (0, 4.6, tz), (3.2, 9.2, 3.0))
    m.box("Trim", (0, 9.25, tz), (3.5, 0.2, 3.3))
    m.box("Planks_White", (0, 10.3, tz), (2.6, 2.0, 2.4))
    for face in ("+z", "-z", "+x", "-x"):
        right, normal = FACES[face]
        c = (normal[0] * 1.3, 10.3, tz + normal[2] * 1.2)
        m.quad("Wood_Dark", c, face, 1.2, 1.2, out=0.02)
    m.b("Shingles").cylinder((0, 11.3, tz), 2.0, 5.0, 4, top_radius=0.0)
    m.box("Trim", (0, 17.0, tz), (0.14, 1.4, 0.14))
    m.box("Trim", (0, 17.25, tz), (0.8, 0.14, 0.14))
    m.door((0, 1.2, tz + 1.5), "+z", 1.6, 2.4)
    m.window((0, 6.4, tz + 1.5), "+z", 1.0, 1.4)
    for z in (-5.5, -2.0, 1.5, 5.0):
        m.window((w / 2, 2.8, z), "+x", 1.0, 2.4)
        m.window((-w / 2, 2.8, z), "-x", 1.0, 2.4)
    m.box("Planks_Grey", (0, 0.125, tz + 2.3), (3.6, 0.25, 1.6))
    m.collide((0, (h + 2.0) / 2, 0), (w, h + 2.0, d), "Wood")
    m.collide((0, 5.6, tz), (3.2, 11.2, 3.0), "Wood")
    return m


def water_tower():
    m = Model("Water_Tower")
    legs_h, base, top = 8.0, 2.4, 1.9
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.beam("Wood_Dark", (sx * base, 0, sz * base), (sx * top, legs_h, sz * top), 0.3)
    for y0, y1 in ((0.5, 4.0), (4.0, 7.6)):
        f0 = base + (top - base) * y0 / legs_h
        f1 = base + (top - base) * y1 / legs_h
        for a, b in (((-1, -1), (1, -1)), ((1, -1), (1, 1)), ((1, 1), (-1, 1)), ((-1, 1), (-1, -1))):
            m.beam("Wood_Dark", (a[0] * f0, y0, a[1] * f0), (b[0] * f1, y1, b[1] * f1), 0.12)
            m.beam("Wood_Dark", (b[0] * f0, y0, b[1] * f0), (a[0] * f1, y1, a[1] * f1), 0.12)
    m.cylinder("Planks_Grey", (0, legs_h, 0), 3.2, 0.25, 12)
    m.cylinder("Planks_Grey", (0, legs_h + 0.25, 0), 2.8, 3.6, 12)
    for y in (0.5, 1.7, 2.9):
        m.cylinder("Metal", (0, legs_h + 0.25 + y, 0), 2.84, 0.12, 12, caps=False)
    m.cylinder("Shingles", (0, legs_h + 3.85, 0), 3.1, 1.6, 12, top_radius=0.0)
    m.beam("Metal", (2.6, legs_h + 0.8, 0), (3.8, legs_h - 0.6, 0), 0.22)
    m.beam("Metal", (3.8, legs_h - 0.6, 0), (3.8, legs_h - 2.4, 0), 0.16)
    for x in (-0.25, 0.25):
        m.beam("Wood_Dark", (x, 0, base + 0.2), (x, legs_h, top + 0.5), 0.07)
    m.collide((0, legs_h / 2, 0), (2 * base, legs_h, 2 * base), "Wood")
    m.collide((0, legs_h + 2.2, 0), (6.0, 4.4, 6.0), "Wood")
    return m


def house_a():
    m = Model("House_A")
    w, d, h = 7.0, 9.0, 3.4
    m.box("Planks_Grey", (0, h / 2, 0), (w, h, d))
    m.gable_roof("Shingles", -w / 2, w / 2, -d / 2, d / 2, h, 2.2, overhang=0.4)
    m.gable_ends("Planks_Grey", -w / 2, w / 2, -d / 2, d / 2, h, 2.2)
    m.box("Stone", (2.0, h + 1.8, -2.5), (0.7, 2.4, 0.7))
    zp = d / 2
    _porch(m, 3.4, zp, 1.8)
    m.shed_roof("Shingles", -1.9, 1.9, zp, zp + 2.0, 3.0, 2.7)
    for x in (-1.6, 1.6):
        m.box("Wood_Dark", (x, 1.45, zp + 1.65), (0.14, 2.45, 0.14))
    m.door((0, 1.05, d / 2), "+z", 1.0, 2.1)
    for x in (-2.4, 2.4):
        m.window((x, 1.7, d / 2), "+z", 1.0, 1.3, shutters="Planks_Green")
    _side_windows(m, w, (-2.0, 2.0), (1.7,), (1.0, 1.3))
    m.collide((0, (h + 1.2) / 2, 0), (w, h + 1.2, d), "Wood")
    return m


def house_b():
    m = Model("House_B")
    w, d, h = 9.0, 7.0, 3.6
    m.box("Planks_Grey", (0, h / 2, 0), (w, h, d))
    m.gable_roof("Shingles", -w / 2, w / 2, -d / 2, d / 2, h, 2.0, axis="x", overhang=0.4)
    m.gable_ends("Planks_Grey", -w / 2, w / 2, -d / 2, d / 2, h, 2.0, axis="x")
    m.box("Brick", (-w / 2 - 0.35, (h + 2.6) / 2, -1.0), (0.7, h + 2.6, 0.9))
    zp = d / 2
    _porch(m, w, zp, 2.2, posts=[-w / 2 + 0.15, -1.5, 1.5, w / 2 - 0.15], post_top=2.9)
    m.shed_roof("Tin", -w / 2 - 0.2, w / 2 + 0.2, zp - 0.1, zp + 2.5, 3.2, 2.8)
    m.door((0, 1.05, d / 2), "+z", 1.0, 2.1)
    for x in (-2.8, 2.8):
        m.window((x, 1.8, d / 2), "+z", 1.2, 1.4)
    m.window((w / 2, 1.8, 0), "+x", 1.0, 1.3)
    m.window((0, 1.8, -d / 2), "-z", 1.0, 1.3)
    m.collide((0, (h + 1.0) / 2, 0), (w, h + 1.0, d), "Wood")
    return m


# props -------------------------------------------------------------------------------------------------------------

def fence():
    m = Model("Fence")
    for x in (-1.5, 1.5):
        m.box("Wood_Dark", (x, 0.6, 0), (0.14, 1.2, 0.14))
    for y in (0.45, 0.95):
        m.box("Planks_Grey", (0, y, 0.08), (3.1, 0.14, 0.05))
    m.collide((0, 0.6, 0), (3.1, 1.2, 0.2), "Wood")
    return m


def barrel():
    m = Model("Barrel")
    m.cylinder("Planks_Brown", (0, 0, 0), 0.3, 0.45, 10, top_radius=0.36, caps=True)
    m.cylinder("Planks_Brown", (0, 0.45, 0), 0.36, 0.45, 10, top_radius=0.3, caps=True)
    for y, r in ((0.1, 0.32), (0.42, 0.37), (0.76, 0.32)):
        m.cylinder("Metal", (0, y, 0), r + 0.01, 0.06, 10, caps=False)
    m.collide((0, 0.45, 0), (0.7, 0.9, 0.7), "Wood")
    return m


def crate():
    m = Model("Crate")
    m.box("Planks_Brown", (0, 0.4, 0), (0.8, 0.8, 0.8))
    for y in (0.05, 0.75):
        m.box("Wood_Dark", (0, y, 0), (0.84, 0.1, 0.84))
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.box("Wood_Dark", (sx * 0.37, 0.4, sz * 0.37), (0.1, 0.8, 0.1))
    m.collide((0, 0.4, 0), (0.84, 0.8, 0.84), "Wood")
    return m


def lantern():
    m = Model("Lantern")
    m.box("Wood_Dark", (0, 1.6, 0), (0.16, 3.2, 0.16))
    m.box("Wood_Dark", (0, 3.1, 0.35), (0.1, 0.1, 0.8))
    m.beam("Wood_Dark", (0, 2.6, 0.05), (0, 3.05, 0.5), 0.06)
    m.box("Metal", (0, 2.92, 0.68), (0.03, 0.2, 0.03))
    m.box("Metal", (0, 2.8, 0.68), (0.28, 0.05, 0.28))
    m.box("Lamp", (0, 2.62, 0.68), (0.22, 0.32, 0.22))
    m.box("Metal", (0, 2.44, 0.68), (0.26, 0.05, 0.26))
    m.collide((0, 1.6, 0), (0.2, 3.2, 0.2), "Wood")
    return m


def hitching_rail():
    m = Model("Hitching_Rail")
    for x in (-1.25, 1.25):
        m.box("Wood_Dark", (x, 0.5, 0), (0.14, 1.0, 0.14))
    m.box("Planks_Grey", (0, 0.97, 0), (2.8, 0.1, 0.1))
    m.collide((0, 0.5, 0), (2.8, 1.0, 0.2), "Wood")
    return m


def trough():
    m = Model("Trough")
    m.box("Planks_Grey", (0, 0.55, 0.27), (2.0, 0.5, 0.06))
    m.box("Planks_Grey", (0, 0.55, -0.27), (2.0, 0.5, 0.06))
    m.box("Planks_Grey", (0.97, 0.55, 0), (0.06, 0.5, 0.48))
    m.box("Planks_Grey", (-0.97, 0.55, 0), (0.06, 0.5, 0.48))
    m.box("Planks_Grey", (0, 0.33, 0), (2.0, 0.06, 0.6))
    m.box("Water", (0, 0.7, 0), (1.88, 0.02, 0.48))
    for x in (-0.8, 0.8):
        m.box("Wood_Dark", (x, 0.15, 0), (0.12, 0.3, 0.5))
    m.collide((0, 0.4, 0), (2.0, 0.8, 0.6), "Wood")
    return m


def hay_bale():
    m = Model("Hay_Bale")
    m.box("Hay", (0, 0.3, 0), (1.2, 0.6, 0.6))
    m.collide((0, 0.3, 0), (1.2, 0.6, 0.6), "Wood")
    return m


TRACK_LENGTH = 20.0


def rail_track():
    """Twenty metres of track along x: ballast, sleepers and two rails."""
    m = Model("Rail_Track")
    half = TRACK_LENGTH / 2
    m.box("Stone", (0, 0.06, 0), (TRACK_LENGTH, 0.12, 3.0))
    n = int(TRACK_LENGTH / 0.65)
    for i in range(n):
        x = -half + (i + 0.5) * TRACK_LENGTH / n
        m.box("Wood_Dark", (x, 0.17, 0), (0.24, 0.1, 2.4))
    for z in (-0.72, 0.72):
        m.box("Metal", (0, 0.29, z), (TRACK_LENGTH, 0.14, 0.08))
    return m


def buffer_stop():
    m = Model("Buffer_Stop")
    for z in (-0.72, 0.72):
        m.beam("Wood_Dark", (0.0, 0.2, z), (0.0, 1.1, z), 0.25)
        m.beam("Wood_Dark", (1.6, 0.2, z), (0.15, 1.0, z), 0.22)
    m.box("Paint_Red", (-0.1, 0.95, 0), (0.3, 0.35, 2.2))
    m.collide((0.6, 0.6, 0), (1.8, 1.2, 2.4), "Wood")
    return m


# nature ------------------------------------------------------------------------------------------------------------

def tree_cottonwood():
    m = Model("Tree_Cottonwood")
    m.cylinder("Bark", (0, 0, 0), 0.32, 3.4, 7, top_radius=0.2)
    m.beam("Bark", (0, 2.6, 0), (1.0, 3.9, 0.3), 0.18)
    m.beam("Bark", (0, 2.9, 0), (-0.8, 4.1, -0.4), 0.16)
    for (x, y, z), r, seed in (((0, 4.9, 0), 2.2, 1), ((1.3, 4.2, 0.5), 1.6, 2), ((-1.2, 4.4, -0.6), 1.7, 3),
                               ((0.2, 5.8, -0.4), 1.5, 4)):
        m.rock("Foliage", (x, y, z), r, seed=seed + 40, rings=3, sides=7, roughness=0.35)
    m.collide((0, 1.7, 0), (0.6, 3.4, 0.6), "Wood")
    return m


def tree_pine():
    m = Model("Tree_Pine")
    m.cylinder("Bark", (0, 0, 0), 0.24, 1.8, 6, top_radius=0.18)
    for y, r, h in ((1.2, 2.1, 3.3), (2.9, 1.65, 2.9), (4.5, 1.15, 2.6)):
        m.cylinder("Pine", (0, y, 0), r, h, 8, top_radius=0.0)
    m.collide((0, 1.5, 0), (0.5, 3.0, 0.5), "Wood")
    return m


def tree_dead():
    m = Model("Tree_Dead")
    m.cylinder("Dead_Wood", (0, 0, 0), 0.26, 4.2, 6, top_radius=0.1)
    for p0, p1, t in (((0, 2.3, 0), (1.5, 3.6, 0.3), 0.14), ((0, 2.9, 0), (-1.3, 4.3, -0.5), 0.12),
                      ((0, 3.5, 0), (0.3, 4.9, 1.1), 0.1), ((0.9, 3.1, 0.2), (1.2, 3.9, -0.5), 0.07)):
        m.beam("Dead_Wood", p0, p1, t)
    m.collide((0, 2.0, 0), (0.5, 4.0, 0.5), "Wood")
    return m


def bush():
    m = Model("Bush")
    m.rock("Foliage_Dry", (0, 0.45, 0), 0.75, scale=(1, 0.7, 1), seed=51, rings=3, sides=6, roughness=0.4)
    m.rock("Foliage_Dry", (0.6, 0.35, 0.3), 0.55, scale=(1, 0.7, 1), seed=52, rings=3, sides=6, roughness=0.4)
    return m


def rock_boulder():
    m = Model("Rock_Boulder")
    m.rock("Rock", (0, 0.7, 0), 1.3, scale=(1.1, 0.8, 0.9), seed=61)
    m.collide((0, 0.7, 0), (2.6, 1.6, 2.2), "Default")
    return m


def rock_slab():
    m = Model("Rock_Slab")
    m.rock("Rock_Grey", (0, 0.3, 0), 1.9, scale=(1.2, 0.35, 0.8), seed=71, sides=8)
    m.collide((0, 0.35, 0), (4.4, 0.8, 2.9), "Default")
    return m


def rock_spire():
    m = Model("Rock_Spire")
    m.b("Rock").cylinder((0, 0, 0), 1.5, 2.5, 7, top_radius=1.1)
    m.b("Rock").cylinder((0, 2.5, 0), 1.1, 2.8, 7, top_radius=0.8)
    m.rock("Rock", (0.1, 5.6, 0), 1.2, scale=(1.3, 0.6, 1.2), seed=81)
    m.collide((0, 2.9, 0), (2.6, 5.8, 2.6), "Default")
    return m


def cactus_saguaro():
    m = Model("Cactus_Saguaro")
    m.cylinder("Cactus", (0, 0, 0), 0.3, 4.0, 8, caps=False)
    m.b("Cactus").sphere((0, 4.0, 0), 0.3, 3, 8)
    for side, y0, up in ((1, 1.6, 1.4), (-1, 2.2, 1.1)):
        m.beam("Cactus", (0, y0, 0), (side * 0.8, y0 + 0.2, 0), 0.4)
        m.cylinder("Cactus", (side * 0.8, y0, 0), 0.2, up + 0.2, 8, caps=False)
        m.b("Cactus").sphere((side * 0.8, y0 + up + 0.2, 0), 0.2, 3, 8)
    m.collide((0, 2.0, 0), (0.6, 4.0, 0.6), "Default")
    return m


def cactus_barrel():
    m = Model("Cactus_Barrel")
    m.cylinder("Cactus", (0, 0, 0), 0.34, 0.5, 10, top_radius=0.3, caps=False)
    m.b("Cactus").sphere((0, 0.5, 0), 0.3, 3, 10)
    return m


TOWN = [lambda: two_storey("Saloon", "Planks_Red", 0), lambda: two_storey("Hotel", "Planks_Green", 7),
        general_store, barbershop, sheriff_office, stable, station, church, water_tower, house_a, house_b]
PROPS = [fence, barrel, crate, lantern, hitching_rail, trough, hay_bale, rail_track, buffer_stop]
NATURE = [tree_cottonwood, tree_pine, tree_dead, bush, rock_boulder, rock_slab, rock_spire, cactus_saguaro,
          cactus_barrel]
