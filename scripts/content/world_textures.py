"""The sample world's procedural textures: ground layers, building surfaces, signs, nature.

Each texture is a function of the pixel giving a colour; tiling textures use wrapping noise so that their edges
meet. Images are RGB, rows from the top (as PNG stores them). `average(name)` gives a texture's mean colour, which
the models use as their own base colour where a renderer takes the model's materials.
"""
import math

from world_noise import TileFbm, TileNoise, hash01, clamp, smoothstep

SIZE = 256


def _mix(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def _scale(c, k):
    return (c[0] * k, c[1] * k, c[2] * k)


def _render(width, height, fn):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            r, g, b = fn(x, y)
            row.extend((int(clamp(r) * 255 + 0.5), int(clamp(g) * 255 + 0.5), int(clamp(b) * 255 + 0.5)))
        rows.append(row)
    return rows


# ground layers -----------------------------------------------------------------------------------------------------

def grass():
    big = TileFbm(SIZE, 4, 11, 3)
    fine = TileFbm(SIZE, 32, 12, 2)
    blades = TileNoise(128, 13)
    dry, green, dark = (0.66, 0.60, 0.34), (0.42, 0.47, 0.21), (0.30, 0.34, 0.15)

    def px(x, y):
        n = big.at(x, y)
        # gentle at the tile's scale: the control map's patches give the ground its larger variety
        c = _mix(green, dry, 0.3 + 0.35 * smoothstep(0.3, 0.75, n))
        b = blades.at(x * 0.5, y * 0.125)
        c = _mix(c, dark, smoothstep(0.55, 0.85, b) * 0.6)
        return _scale(c, 0.85 + 0.3 * fine.at(x, y))
    return _render(SIZE, SIZE, px)


def dirt():
    big = TileFbm(SIZE, 4, 21, 4)
    pebbles = TileNoise(64, 22)
    base, light, dark = (0.55, 0.39, 0.26), (0.66, 0.50, 0.35), (0.40, 0.27, 0.18)

    def px(x, y):
        n = big.at(x, y)
        c = _mix(dark, light, n)
        c = _mix(c, base, 0.4)
        p = pebbles.at(x * 0.25, y * 0.25)
        if p > 0.78:
            c = _mix(c, (0.72, 0.62, 0.50), smoothstep(0.78, 0.86, p))
        elif p < 0.16:
            c = _mix(c, (0.30, 0.21, 0.15), smoothstep(0.16, 0.08, p))
        return c
    return _render(SIZE, SIZE, px)


def sand():
    big = TileFbm(SIZE, 4, 31, 3)
    grain = TileNoise(256, 32)

    def px(x, y):
        ripple = 0.5 + 0.5 * math.sin((y + 6 * math.sin(x * 2 * math.pi / SIZE * 2)) * 2 * math.pi / 16)
        c = _mix((0.74, 0.64, 0.47), (0.86, 0.77, 0.58), big.at(x, y) * 0.7 + ripple * 0.3)
        return _scale(c, 0.92 + 0.16 * grain.at(x, y))
    return _render(SIZE, SIZE, px)


def road():
    big = TileFbm(SIZE, 2, 41, 4)
    stones = TileNoise(96, 42)
    grain = TileNoise(256, 43)

    def px(x, y):
        c = _mix((0.60, 0.49, 0.36), (0.74, 0.63, 0.48), big.at(x, y))
        s = stones.at(x * 0.375, y * 0.375)
        if s > 0.8:
            c = _mix(c, (0.82, 0.76, 0.66), smoothstep(0.8, 0.9, s))
        return _scale(c, 0.94 + 0.12 * grain.at(x, y))
    return _render(SIZE, SIZE, px)


# building surfaces -------------------------------------------------------------------------------------------------

def planks():
    """Light neutral boards, 8 to a tile, grain along them; materials tint them."""
    grain = TileFbm(SIZE, 8, 51, 3)
    knots = TileNoise(32, 52)
    board = 32

    def px(x, y):
        row = y // board
        shade = 0.82 + 0.18 * hash01(row, 0, 53)
        g = grain.at(x * 0.25, y * 4.0 % SIZE)
        v = shade * (0.85 + 0.2 * g)
        k = knots.at(x * 0.125, y * 0.125)
        if k > 0.85:
            v *= 0.8
        seam = y % board
        if seam < 2:
            v *= 0.45
        elif seam < 4:
            v *= 0.8
        # board ends: a staggered joint per row
        joint = int(hash01(row, 1, 54) * SIZE)
        if abs(x - joint) < 2:
            v *= 0.55
        return (v * 0.95, v * 0.9, v * 0.84)
    return _render(SIZE, SIZE, px)


def brick():
    noise = TileFbm(SIZE, 8, 61, 3)
    rows, length = 16, 64

    def px(x, y):
        row = y // rows
        offset = (length // 2) * (row % 2)
        col = ((x + offset) % SIZE) // length
        in_row, in_col = y % rows, (x + offset) % length
        if in_row < 3 or in_col < 3:
            return _scale((0.72, 0.68, 0.6), 0.9 + 0.1 * noise.at(x, y))
        tone = hash01(col, row, 62)
        c = _mix((0.55, 0.24, 0.16), (0.70, 0.36, 0.24), tone)
        return _scale(c, 0.85 + 0.25 * noise.at(x, y))
    return _render(SIZE, SIZE, px)


def shingles():
    """Rows run across the image (along u); each row darkens towards its lower edge."""
    noise = TileFbm(SIZE, 8, 71, 3)
    row_h = 32

    def px(x, y):
        row = y // row_h
        offset = int(hash01(row, 0, 72) * 40)
        width = 28 + int(hash01(row, 1, 73) * 12)
        col = (x + offset) // width
        within = (x + offset) % width
        t = (y % row_h) / row_h
        tone = 0.7 + 0.3 * hash01(col, row, 74)
        v = tone * (1.0 - 0.35 * t) * (0.85 + 0.25 * noise.at(x, y))
        if within < 2:
            v *= 0.6
        if t > 0.92:
            v *= 0.5
        return (v * 0.52, v * 0.42, v * 0.34)
    return _render(SIZE, SIZE, px)


def tin():
    rust = TileFbm(SIZE, 4, 81, 4)

    def px(x, y):
        ridge = 0.5 + 0.5 * math.cos(x * 2 * math.pi / 16)
        v = 0.55 + 0.25 * ridge
        c = (v * 0.72, v * 0.74, v * 0.76)
        r = rust.at(x, y)
        return _mix(c, (0.50, 0.30, 0.18), smoothstep(0.55, 0.8, r) * 0.8)
    return _render(SIZE, SIZE, px)


def stone():
    noise = TileFbm(SIZE, 8, 91, 4)
    cells = 6

    def px(x, y):
        # irregular blocks from a jittered grid: the nearest two cell centres
        cx, cy = x * cells / SIZE, y * cells / SIZE
        best, second, best_id = 9.0, 9.0, 0
        for j in range(int(cy) - 1, int(cy) + 2):
            for i in range(int(cx) - 1, int(cx) + 2):
                ii, jj = i % cells, j % cells
                ox = i + hash01(ii, jj, 92)
                oy = j + hash01(ii, jj, 93)
                d = math.hypot(cx - ox, cy - oy)
                if d < best:
                    second, best, best_id = best, d, ii * 31 + jj
                elif d < second:
                    second = d
        edge = second - best
        tone = hash01(best_id, 0, 94)
        c = _mix((0.52, 0.48, 0.42), (0.68, 0.62, 0.54), tone)
        c = _scale(c, 0.85 + 0.25 * noise.at(x, y))
        return _mix((0.30, 0.28, 0.26), c, smoothstep(0.02, 0.08, edge))
    return _render(SIZE, SIZE, px)


def window():
    """A four-pane sash window with a light frame, 128 pixels square."""
    n = 128
    noise = TileNoise(16, 101)

    def px(x, y):
        frame = 12
        if x < frame or x >= n - frame or y < frame or y >= n - frame or abs(x - n // 2) < 4 or abs(y - n // 2) < 4:
            return _scale((0.86, 0.83, 0.74), 0.9 + 0.1 * noise.at(x * 0.125, y * 0.125))
        glass = _mix((0.10, 0.13, 0.16), (0.22, 0.28, 0.34), (n - y) / n)
        streak = math.fabs(((x + y) % 64) - 32) / 32.0
        return _mix(glass, (0.55, 0.62, 0.68), smoothstep(0.85, 1.0, 1 - streak) * 0.5)
    return _render(n, n, px)


def door():
    """A panelled plank door, 128 by 256."""
    w, h = 128, 256
    grain = TileFbm(128, 4, 111, 3)

    def px(x, y):
        board = x // 21
        v = (0.8 + 0.2 * hash01(board, 0, 112)) * (0.85 + 0.2 * grain.at(x, y // 2))
        if x % 21 < 2:
            v *= 0.55
        if x < 8 or x >= w - 8 or y < 8 or y >= h - 8 or 120 <= y < 132:
            v *= 0.7
        if math.hypot(x - 104, y - 136) < 6:
            return (0.75, 0.62, 0.25)
        return (v * 0.45, v * 0.30, v * 0.20)
    return _render(w, h, px)


# signs: a 5 x 7 pixel font, and an atlas of boards with one text each --------------------------------------------

FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "10001", "11001", "10101", "10011", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    " ": ["00000"] * 7,
    "&": ["01100", "10010", "10100", "01000", "10101", "10010", "01101"],
}

ATLAS = 512
ROW = 64
# text, board colour, letter colour; one row of the atlas each, in this order
SIGNS = [
    ("SALOON", (0.42, 0.12, 0.08), (0.95, 0.85, 0.55)),
    ("GENERAL STORE", (0.20, 0.24, 0.16), (0.94, 0.90, 0.78)),
    ("BARBER", (0.90, 0.88, 0.80), (0.55, 0.10, 0.08)),
    ("SHERIFF", (0.16, 0.12, 0.09), (0.93, 0.78, 0.35)),
    ("JAIL", (0.30, 0.30, 0.30), (0.95, 0.95, 0.90)),
    ("STABLE", (0.88, 0.84, 0.72), (0.30, 0.16, 0.10)),
    ("STATION", (0.12, 0.18, 0.28), (0.95, 0.92, 0.80)),
    ("HOTEL", (0.28, 0.18, 0.30), (0.96, 0.90, 0.70)),
]
CELL = 5  # pixels per font dot
ADVANCE = 6 * CELL


def sign_extent(index):
    """The u range (0..1) of a sign's board in its atlas row, and its width / height ratio."""
    text = SIGNS[index][0]
    width = len(text) * ADVANCE - CELL + 2 * 16
    u0 = (ATLAS - width) / 2 / ATLAS
    return u0, 1.0 - u0, width / ROW


def sign_row_v(index):
    """The v range of a sign's row, glTF convention (v = 0 at the image's top)."""
    return index * ROW / ATLAS, (index + 1) * ROW / ATLAS


def signs():
    rows = [[0] * (ATLAS * 3) for _ in range(ATLAS)]
    grain = TileFbm(ATLAS, 16, 121, 2)
    for index, (text, board, letter) in enumerate(SIGNS):
        u0, u1, _ = sign_extent(index)
        x0, x1 = int(u0 * ATLAS), int(u1 * ATLAS)
        top = index * ROW
        text_x = x0 + 16
        text_y = top + (ROW - 7 * CELL) // 2
        for y in range(top, top + ROW):
            for x in range(ATLAS):
                inside = x0 <= x < x1
                c = board if inside else (0.2, 0.15, 0.1)
                if inside and (x - x0 < 5 or x1 - x <= 5 or y - top < 5 or top + ROW - y <= 5):
                    c = _scale(board, 0.6)
                gx, gy = (x - text_x), (y - text_y)
                if inside and 0 <= gy < 7 * CELL and gx >= 0:
                    ch = gx // ADVANCE
                    if ch < len(text):
                        col = (gx % ADVANCE) // CELL
                        if col < 5 and FONT[text[ch]][gy // CELL][col] == "1":
                            c = letter
                c = _scale(c, 0.88 + 0.2 * grain.at(x, y))
                i = x * 3
                rows[y][i:i + 3] = [int(clamp(v) * 255 + 0.5) for v in c]
    return rows


# nature ------------------------------------------------------------------------------------------------------------

def bark():
    noise = TileFbm(SIZE, 8, 131, 3)
    grooves = TileNoise(16, 132)

    def px(x, y):
        g = grooves.at(x / 16.0, y / 128.0)
        v = (0.6 + 0.4 * noise.at(x, y)) * (0.55 + 0.45 * smoothstep(0.3, 0.6, g))
        return (v * 0.48, v * 0.38, v * 0.30)
    return _render(SIZE, SIZE, px)


def foliage():
    blobs = TileFbm(SIZE, 16, 141, 3)
    fine = TileNoise(128, 142)

    def px(x, y):
        b = blobs.at(x, y)
        c = _mix((0.22, 0.30, 0.12), (0.50, 0.55, 0.24), b)
        return _scale(c, 0.8 + 0.35 * fine.at(x * 0.5, y * 0.5))
    return _render(SIZE, SIZE, px)


def pine():
    fine = TileNoise(128, 151)
    big = TileFbm(SIZE, 4, 152, 3)

    def px(x, y):
        streak = fine.at(x * 0.5, y * 0.125)
        c = _mix((0.12, 0.22, 0.14), (0.26, 0.38, 0.22), big.at(x, y))
        return _scale(c, 0.75 + 0.45 * streak)
    return _render(SIZE, SIZE, px)


def rock():
    """Layered sandstone: bands across v, broken by noise."""
    noise = TileFbm(SIZE, 4, 161, 4)
    fine = TileNoise(128, 162)

    def px(x, y):
        n = noise.at(x, y)
        band = 0.5 + 0.5 * math.sin((y + n * 40) * 2 * math.pi / 64)
        c = _mix((0.56, 0.36, 0.26), (0.76, 0.56, 0.40), band)
        return _scale(c, 0.82 + 0.3 * fine.at(x * 0.5, y * 0.5))
    return _render(SIZE, SIZE, px)


def cactus():
    fine = TileNoise(64, 171)

    def px(x, y):
        rib = 0.5 + 0.5 * math.cos(x * 2 * math.pi / 32)
        c = _mix((0.20, 0.34, 0.18), (0.36, 0.52, 0.28), rib)
        if fine.at(x * 0.25, y * 0.25) > 0.86:
            c = (0.85, 0.82, 0.66)
        return c
    return _render(SIZE, SIZE, px)


def hay():
    fine = TileNoise(128, 181)
    big = TileFbm(SIZE, 4, 182, 3)

    def px(x, y):
        s = fine.at(x * 0.125, y * 0.5)
        c = _mix((0.66, 0.55, 0.28), (0.90, 0.80, 0.46), big.at(x, y))
        return _scale(c, 0.75 + 0.4 * s)
    return _render(SIZE, SIZE, px)


def metal():
    noise = TileFbm(SIZE, 8, 191, 3)

    def px(x, y):
        v = 0.22 + 0.12 * noise.at(x, y)
        return (v, v * 0.97, v * 0.95)
    return _render(SIZE, SIZE, px)


# name -> (function, folder, import settings or None)
TEXTURES = {
    "Grass": (grass, "Ground", None),
    "Dirt": (dirt, "Ground", None),
    "Sand": (sand, "Ground", None),
    "Road": (road, "Ground", None),
    "Planks": (planks, "Town", None),
    "Brick": (brick, "Town", None),
    "Shingles": (shingles, "Town", None),
    "Tin": (tin, "Town", None),
    "Stone": (stone, "Town", None),
    "Window": (window, "Town", {"wrap_mode": "Clamp", "filter_mode": "Trilinear", "mipmaps": True}),
    "Door": (door, "Town", {"wrap_mode": "Clamp", "filter_mode": "Trilinear", "mipmaps": True}),
    "Signs": (signs, "Town", {"wrap_mode": "Clamp", "filter_mode": "Trilinear", "mipmaps": True}),
    "Hay": (hay, "Town", None),
    "Metal": (metal, "Town", None),
    "Bark": (bark, "Nature", None),
    "Foliage": (foliage, "Nature", None),
    "Pine": (pine, "Nature", None),
    "Rock": (rock, "Nature", None),
    "Cactus": (cactus, "Nature", None),
}


def average(rows):
    total = [0.0, 0.0, 0.0]
    count = 0
    for row in rows[::4]:
        for i in range(0, len(row), 12):
            total[0] += row[i]
            total[1] += row[i + 1]
            total[2] += row[i + 2]
            count += 1
    return tuple(t / count / 255.0 for t in total)
