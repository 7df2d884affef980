"""Deterministic noise for the world generator: hashed lattice values, smooth value noise and fractal sums.

Pure Python; the same arguments give the same numbers on every machine (integer hashing, no random module).
"""
import math


def hash01(ix, iy, seed):
    """A value in [0, 1) for a lattice point."""
    h = (ix * 374761393 + iy * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return (h & 0xFFFFFF) / 16777216.0


def _smooth(t):
    return t * t * (3.0 - 2.0 * t)


def value_noise(x, y, seed):
    """Smooth noise in [0, 1] over the plane, one lattice cell per unit."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = _smooth(x - ix), _smooth(y - iy)
    a = hash01(ix, iy, seed)
    b = hash01(ix + 1, iy, seed)
    c = hash01(ix, iy + 1, seed)
    d = hash01(ix + 1, iy + 1, seed)
    top = a + (b - a) * fx
    bottom = c + (d - c) * fx
    return top + (bottom - top) * fy


def fbm(x, y, seed, octaves=4, gain=0.5, lacunarity=2.0):
    """Fractal sum of value noise, normalised to [0, 1]."""
    total, amplitude, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += value_noise(x, y, seed + 101 * o) * amplitude
        norm += amplitude
        amplitude *= gain
        x *= lacunarity
        y *= lacunarity
    return total / norm


class TileNoise:
    """Value noise that wraps every `period` cells, for textures that tile. Lattice values are tabled."""

    def __init__(self, period, seed):
        self.period = period
        self.table = [[hash01(i, j, seed) for i in range(period)] for j in range(period)]

    def at(self, x, y):
        p = self.period
        ix, iy = math.floor(x), math.floor(y)
        fx, fy = _smooth(x - ix), _smooth(y - iy)
        ix %= p
        iy %= p
        jx, jy = (ix + 1) % p, (iy + 1) % p
        row0, row1 = self.table[iy], self.table[jy]
        top = row0[ix] + (row0[jx] - row0[ix]) * fx
        bottom = row1[ix] + (row1[jx] - row1[ix]) * fx
        return top + (bottom - top) * fy


class TileFbm:
    """Fractal tiling noise over a square of `size` pixels: `base` cells across for the first octave."""

    def __init__(self, size, base, seed, octaves=4, gain=0.5):
        self.size = size
        self.layers = []
        amplitude, norm = 1.0, 0.0
        for o in range(octaves):
            cells = base * (2 ** o)
            self.layers.append((TileNoise(cells, seed + 37 * o), cells / size, amplitude))
            norm += amplitude
            amplitude *= gain
        self.norm = norm

    def at(self, px, py):
        total = 0.0
        for noise, scale, amplitude in self.layers:
            total += noise.at(px * scale, py * scale) * amplitude
        return total / self.norm


def smoothstep(e0, e1, x):
    if e1 == e0:
        return 0.0 if x < e0 else 1.0
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0)))
    return t * t * (3.0 - 2.0 * t)


def lerp(a, b, t):
    return a + (b - a) * t


def clamp(x, lo=0.0, hi=1.0):
    return lo if x < lo else hi if x > hi else x


def segment_distance(px, pz, ax, az, bx, bz):
    """Distance from a point to a segment and the segment parameter of the nearest point."""
    dx, dz = bx - ax, bz - az
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else clamp(((px - ax) * dx + (pz - az) * dz) / length2)
    cx, cz = ax + dx * t, az + dz * t
    return math.hypot(px - cx, pz - cz), t


class Polyline:
    """A path on the ground (road, river, railway) with a fast distance query."""

    def __init__(self, points, margin=60.0):
        self.points = points
        self.segments = []
        for (ax, az), (bx, bz) in zip(points, points[1:]):
            box = (min(ax, bx) - margin, max(ax, bx) + margin, min(az, bz) - margin, max(az, bz) + margin)
            self.segments.append((ax, az, bx, bz, box))
        self.margin = margin

    def distance(self, x, z):
        best = float("inf")
        for ax, az, bx, bz, box in self.segments:
            if box[0] <= x <= box[1] and box[2] <= z <= box[3]:
                d, _ = segment_distance(x, z, ax, az, bx, bz)
                if d < best:
                    best = d
        return best

    def length(self):
        return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(self.points, self.points[1:]))

    def sample(self, step):
        """Points every `step` units along the line, with the direction there (unit x, z)."""
        out = []
        carry = 0.0
        for (ax, az), (bx, bz) in zip(self.points, self.points[1:]):
            length = math.hypot(bx - ax, bz - az)
            if length == 0:
                continue
            ux, uz = (bx - ax) / length, (bz - az) / length
            s = carry
            while s < length:
                out.append((ax + ux * s, az + uz * s, ux, uz))
                s += step
            carry = s - length
        return out
