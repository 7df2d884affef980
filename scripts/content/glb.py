"""A small, deterministic writer of glTF 2.0 binary files (.glb) for the content generators.

Pure Python (struct, json, math): the same input always gives the same bytes, so regenerated content only
changes where its generator changed.

    from glb import Glb, MeshBuilder
    g = Glb()
    wood = g.add_material("Wood", color=(0.55, 0.38, 0.22, 1), roughness=0.9)
    b = MeshBuilder()
    b.box(center=(0, 1, 0), size=(4, 2, 6))
    g.add_node("Saloon", mesh=g.add_mesh("Saloon", [b.primitive(wood)]))
    g.write("content/Resources/Models/Town/Saloon.glb")

A skinned mesh: give each vertex its joints (four node indices into the skin's joint list) and weights, and add a
skin with the joint nodes and their inverse bind matrices (column-major 4x4, as glTF stores them).
"""
import json
import math
import struct

FLOAT = 5126
UNSIGNED_BYTE = 5121
UNSIGNED_SHORT = 5123
UNSIGNED_INT = 5125
ARRAY_BUFFER = 34962
ELEMENT_ARRAY_BUFFER = 34963
SIZES = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
FORMATS = {FLOAT: "f", UNSIGNED_BYTE: "B", UNSIGNED_SHORT: "H", UNSIGNED_INT: "I"}


def _round(v):
    # six decimals keep the files stable across platforms' float printing
    return float(f"{v:.6f}")


class Glb:
    def __init__(self):
        self.gltf = {"asset": {"version": "2.0", "generator": "kolvane content"}, "scene": 0,
                     "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [], "accessors": [],
                     "bufferViews": [], "buffers": []}
        self.bin = bytearray()

    # raw data
    def _view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target is not None:
            view["target"] = target
        self.bin.extend(data)
        self.gltf["bufferViews"].append(view)
        return len(self.gltf["bufferViews"]) - 1

    def accessor(self, values, kind, component=FLOAT, target=ARRAY_BUFFER, normalized=False, bounds=False):
        """values: a list of tuples (or numbers for SCALAR)."""
        n = SIZES[kind]
        flat = []
        for v in values:
            if n == 1:
                flat.append(v)
            else:
                assert len(v) == n, (kind, v)
                flat.extend(v)
        if component == FLOAT:
            flat = [_round(x) for x in flat]
        data = struct.pack("<%d%s" % (len(flat), FORMATS[component]), *flat)
        acc = {"bufferView": self._view(data, target), "componentType": component, "count": len(values),
               "type": kind}
        if normalized:
            acc["normalized"] = True
        if bounds and values:
            cols = [[(v if n == 1 else v[i]) for v in values] for i in range(n)]
            acc["min"] = [_round(min(c)) for c in cols]
            acc["max"] = [_round(max(c)) for c in cols]
        self.gltf["accessors"].append(acc)
        return len(self.gltf["accessors"]) - 1

    # materials and images
    def add_image_png(self, name, png_bytes):
        images = self.gltf.setdefault("images", [])
        images.append({"name": name, "mimeType": "image/png", "bufferView": self._view(png_bytes)})
        textures = self.gltf.setdefault("textures", [])
        textures.append({"source": len(images) - 1})
        return len(textures) - 1

    def add_material(self, name, color=(1, 1, 1, 1), metallic=0.0, roughness=1.0, texture=None, normal_texture=None):
        pbr = {"baseColorFactor": [_round(c) for c in color], "metallicFactor": _round(metallic),
               "roughnessFactor": _round(roughness)}
        if texture is not None:
            pbr["baseColorTexture"] = {"index": texture}
        material = {"name": name, "pbrMetallicRoughness": pbr}
        if normal_texture is not None:
            material["normalTexture"] = {"index": normal_texture}
        self.gltf["materials"].append(material)
        return len(self.gltf["materials"]) - 1

    # meshes, nodes and skins
    def add_mesh(self, name, primitives):
        """primitives: dicts as MeshBuilder.primitive() gives."""
        prims = []
        for p in primitives:
            attributes = {"POSITION": self.accessor(p["positions"], "VEC3", bounds=True)}
            if p.get("normals"):
                attributes["NORMAL"] = self.accessor(p["normals"], "VEC3")
            if p.get("uvs"):
                attributes["TEXCOORD_0"] = self.accessor(p["uvs"], "VEC2")
            if p.get("colors"):
                attributes["COLOR_0"] = self.accessor(p["colors"], "VEC4")
            if p.get("joints"):
                attributes["JOINTS_0"] = self.accessor(p["joints"], "VEC4", UNSIGNED_SHORT)
                attributes["WEIGHTS_0"] = self.accessor(p["weights"], "VEC4")
            big = len(p["positions"]) > 65535
            prim = {"attributes": attributes,
                    "indices": self.accessor(p["indices"], "SCALAR", UNSIGNED_INT if big else UNSIGNED_SHORT,
                                             ELEMENT_ARRAY_BUFFER)}
            if p.get("material") is not None:
                prim["material"] = p["material"]
            prims.append(prim)
        self.gltf["meshes"].append({"name": name, "primitives": prims})
        return len(self.gltf["meshes"]) - 1

    def add_node(self, name, mesh=None, children=None, translation=None, rotation=None, scale=None, skin=None,
                 root=True):
        node = {"name": name}
        if mesh is not None:
            node["mesh"] = mesh
        if skin is not None:
            node["skin"] = skin
        if children:
            node["children"] = list(children)
        if translation is not None:
            node["translation"] = [_round(v) for v in translation]
        if rotation is not None:
            node["rotation"] = [_round(v) for v in rotation]
        if scale is not None:
            node["scale"] = [_round(v) for v in scale]
        self.gltf["nodes"].append(node)
        index = len(self.gltf["nodes"]) - 1
        if root:
            self.gltf["scenes"][0]["nodes"].append(index)
        return index

    def add_skin(self, joints, inverse_bind_matrices, skeleton=None, name=None):
        skin = {"joints": list(joints),
                "inverseBindMatrices": self.accessor([tuple(m) for m in inverse_bind_matrices], "MAT4", target=None)}
        if skeleton is not None:
            skin["skeleton"] = skeleton
        if name:
            skin["name"] = name
        skins = self.gltf.setdefault("skins", [])
        skins.append(skin)
        return len(skins) - 1

    def to_bytes(self):
        gltf = dict(self.gltf)
        while len(self.bin) % 4:
            self.bin.append(0)
        gltf["buffers"] = [{"byteLength": len(self.bin)}]
        for key in ("materials", "meshes", "accessors", "bufferViews"):
            if not gltf[key]:
                del gltf[key]
        text = json.dumps(gltf, separators=(",", ":"), sort_keys=True).encode("utf-8")
        text += b" " * ((4 - len(text) % 4) % 4)
        body = struct.pack("<II", len(text), 0x4E4F534A) + text
        if self.bin:
            body += struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin)
        return struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body

    def write(self, path):
        data = self.to_bytes()
        with open(path, "wb") as f:
            f.write(data)
        return len(data)


class MeshBuilder:
    """Accumulates one primitive's triangles: flat-shaded low-poly shapes with box-projected uvs."""

    def __init__(self, uv_scale=1.0):
        self.positions, self.normals, self.uvs, self.indices = [], [], [], []
        self.joints, self.weights, self.colors = [], [], []
        self.uv_scale = uv_scale
        self.skin = None  # (joints tuple, weights tuple) given to every vertex added while set

    def _vertex(self, p, n, uv):
        self.positions.append(tuple(p))
        self.normals.append(tuple(n))
        self.uvs.append(tuple(uv))
        if self.skin is not None:
            self.joints.append(self.skin[0])
            self.weights.append(self.skin[1])
        return len(self.positions) - 1

    def polygon(self, points, uvs=None):
        """A flat convex polygon, counter-clockwise seen from its front."""
        n = _normal(points[0], points[1], points[2])
        if uvs is None:
            uvs = [_box_uv(p, n, self.uv_scale) for p in points]
        first = [self._vertex(p, n, uv) for p, uv in zip(points, uvs)]
        for i in range(1, len(points) - 1):
            self.indices.extend((first[0], first[i], first[i + 1]))

    def box(self, center=(0, 0, 0), size=(1, 1, 1), rotation_y=0.0):
        cx, cy, cz = center
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        c = [(cx + x, cy + y, cz + z) for x in (-hx, hx) for y in (-hy, hy) for z in (-hz, hz)]
        c = [_rotate_y(p, center, rotation_y) for p in c]
        # corners: index = 4*ix + 2*iy + iz
        faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        for f in faces:
            self.polygon([c[i] for i in f])

    def prism_roof(self, center, size, rotation_y=0.0):
        """A gable roof: ridge along z, base size (x, z), height size[1]."""
        cx, cy, cz = center
        hx, h, hz = size[0] / 2, size[1], size[2] / 2
        a, b = (cx - hx, cy, cz - hz), (cx + hx, cy, cz - hz)
        c, d = (cx + hx, cy, cz + hz), (cx - hx, cy, cz + hz)
        r0, r1 = (cx, cy + h, cz - hz), (cx, cy + h, cz + hz)
        pts = [_rotate_y(p, center, rotation_y) for p in (a, b, c, d, r0, r1)]
        a, b, c, d, r0, r1 = pts
        self.polygon([b, c, r1, r0])
        self.polygon([d, a, r0, r1])
        self.polygon([a, b, r0])
        self.polygon([c, d, r1])

    def cylinder(self, center, radius, height, sides=8, top_radius=None, caps=True):
        """Upright, from center's y to y + height; top_radius 0 makes a cone."""
        cx, cy, cz = center
        tr = radius if top_radius is None else top_radius
        ring = [(math.cos(2 * math.pi * i / sides), math.sin(2 * math.pi * i / sides)) for i in range(sides)]
        for i in range(sides):
            (x0, z0), (x1, z1) = ring[i], ring[(i + 1) % sides]
            b0, b1 = (cx + x0 * radius, cy, cz + z0 * radius), (cx + x1 * radius, cy, cz + z1 * radius)
            t0, t1 = (cx + x0 * tr, cy + height, cz + z0 * tr), (cx + x1 * tr, cy + height, cz + z1 * tr)
            if tr > 0:
                self.polygon([b1, b0, t0, t1])
            else:
                self.polygon([b1, b0, t0])
        if caps:
            self.polygon([(cx + x * radius, cy, cz + z * radius) for x, z in ring])
            if tr > 0:
                self.polygon([(cx + x * tr, cy + height, cz + z * tr) for x, z in reversed(ring)])

    def sphere(self, center, radius, rings=4, sides=8):
        cx, cy, cz = center

        def point(r, s):
            phi = math.pi * r / rings
            th = 2 * math.pi * s / sides
            return (cx + radius * math.sin(phi) * math.cos(th), cy + radius * math.cos(phi),
                    cz + radius * math.sin(phi) * math.sin(th))

        for r in range(rings):
            for s in range(sides):
                p00, p01, p10, p11 = point(r, s), point(r, s + 1), point(r + 1, s), point(r + 1, s + 1)
                if r == 0:
                    self.polygon([p00, p11, p10])
                elif r == rings - 1:
                    self.polygon([p00, p01, p10])
                else:
                    self.polygon([p00, p01, p11, p10])

    def primitive(self, material=None):
        p = {"positions": self.positions, "normals": self.normals, "uvs": self.uvs, "indices": self.indices,
             "material": material}
        if self.joints:
            p["joints"], p["weights"] = self.joints, self.weights
        return p

    def bounds(self):
        mins = [min(p[i] for p in self.positions) for i in range(3)]
        maxs = [max(p[i] for p in self.positions) for i in range(3)]
        return mins, maxs


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _normal(a, b, c):
    u, v = _sub(b, a), _sub(c, a)
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    length = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2) or 1.0
    return (n[0] / length, n[1] / length, n[2] / length)


def _box_uv(p, n, scale):
    ax = max(range(3), key=lambda i: abs(n[i]))
    if ax == 0:
        return (p[2] * scale, p[1] * scale)
    if ax == 1:
        return (p[0] * scale, p[2] * scale)
    return (p[0] * scale, p[1] * scale)


def _rotate_y(p, center, degrees):
    if not degrees:
        return p
    a = math.radians(degrees)
    x, z = p[0] - center[0], p[2] - center[2]
    return (center[0] + x * math.cos(a) + z * math.sin(a), p[1], center[2] - x * math.sin(a) + z * math.cos(a))
