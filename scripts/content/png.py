"""A small, deterministic PNG writer for the content generators (pure Python: zlib and struct).

    write_png(path, width, height, rows, channels=3)        # rows: lists of 0..255 values, width*channels each
    write_png16_grey(path, size, heights)                   # heights: size*size values 0..65535, row by row
"""
import math
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(width, height, rows, channels=3, depth=8):
    colour_type = {1: 0, 2: 4, 3: 2, 4: 6}[channels]
    raw = bytearray()
    fmt = ">%dH" % (width * channels) if depth == 16 else None
    for row in rows:
        assert len(row) == width * channels
        raw.append(0)  # no filter
        raw.extend(struct.pack(fmt, *row) if fmt else bytes(row))
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            _chunk(b"IEND", b""))


def write_png(path, width, height, rows, channels=3):
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, rows, channels))


def write_png16_grey(path, size, heights):
    rows = [heights[j * size:(j + 1) * size] for j in range(size)]
    with open(path, "wb") as f:
        f.write(png_bytes(size, size, rows, channels=1, depth=16))


# pictures: reading 8-bit PNGs back (screenshots), scaling them down, and writing them with row filters ------------

def read_png(path):
    """(width, height, channels, rows) of an 8-bit, non-interlaced PNG; rows are bytearrays from the top."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG file" % path)
    pos, idat, header = 8, bytearray(), None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.extend(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("%s: no header" % path)
    width, height, depth, colour_type, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour_type)
    if depth != 8 or channels is None or interlace:
        raise ValueError("%s: only 8-bit, non-interlaced grey or colour PNGs are read" % path)
    raw = zlib.decompress(bytes(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for x in range(channels, stride):
                line[x] = (line[x] + line[x - channels]) & 255
        elif kind == 2:
            for x in range(stride):
                line[x] = (line[x] + prev[x]) & 255
        elif kind == 3:
            for x in range(stride):
                left = line[x - channels] if x >= channels else 0
                line[x] = (line[x] + ((left + prev[x]) >> 1)) & 255
        elif kind == 4:
            for x in range(stride):
                a = line[x - channels] if x >= channels else 0
                b = prev[x]
                c = prev[x - channels] if x >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def scale_down_rgb(width, height, channels, rows, factor_num, factor_den):
    """RGB rows scaled by factor_num / factor_den (below 1) with a box filter."""
    out_w, out_h = width * factor_num // factor_den, height * factor_num // factor_den
    out = []
    for oy in range(out_h):
        y0, y1 = oy * height // out_h, max(oy * height // out_h + 1, (oy + 1) * height // out_h)
        row = []
        for ox in range(out_w):
            x0, x1 = ox * width // out_w, max(ox * width // out_w + 1, (ox + 1) * width // out_w)
            total, n = [0, 0, 0], 0
            for y in range(y0, y1):
                line = rows[y]
                for x in range(x0, x1):
                    i = x * channels
                    total[0] += line[i]
                    total[1] += line[i + 1]
                    total[2] += line[i + 2]
                    n += 1
            row.extend((total[0] // n, total[1] // n, total[2] // n))
        out.append(row)
    return out_w, out_h, out


def write_png_filtered(path, width, height, rows):
    """An RGB picture with the "up" filter on every row: much smaller than unfiltered for photographs."""
    raw = bytearray()
    prev = [0] * (width * 3)
    for row in rows:
        raw.append(2)
        raw.extend((v - p) & 255 for v, p in zip(row, prev))
        prev = row
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                _chunk(b"IEND", b""))


def disc_icon_rows(size, paint):
    """RGBA rows of a map icon: a disc with a dark rim 2.5 pixels wide; `paint(dx, dy, r)` gives the colour of each
    pixel inside the rim, offsets from the centre."""
    rows = []
    c = (size - 1) / 2.0
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x - c, y - c
            r = math.hypot(dx, dy)
            if r > c:
                row += [0, 0, 0, 0]
                continue
            rgb = (0.1, 0.08, 0.06) if r > c - 2.5 else paint(dx, dy, r)
            row += [int(round(v * 255)) for v in rgb] + [255]
        rows.append(row)
    return rows

