"""A small, deterministic PNG writer for the content generators (pure Python: zlib and struct).

    write_png(path, width, height, rows, channels=3)        # rows: lists of 0..255 values, width*channels each
    write_png16_grey(path, size, heights)                   # heights: size*size values 0..65535, row by row
"""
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
