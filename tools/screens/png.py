"""A tiny RGBA PNG writer and an anti-aliased shape rasterizer (standard library only)."""
import struct
import zlib


def encode(width, height, rows):
    """rows: height lists of width (r, g, b, a) byte tuples, top row first."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw.extend(px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def rasterize(width, height, inside, samples=3):
    """White sprite whose alpha is the coverage of `inside(u, v)`; u, v in [0, 1], v up."""
    rows = []
    step = 1.0 / samples
    total = samples * samples
    for y in range(height):
        row = []
        for x in range(width):
            hits = 0
            for sy in range(samples):
                v = 1.0 - (y + (sy + 0.5) * step) / height
                for sx in range(samples):
                    if inside((x + (sx + 0.5) * step) / width, v):
                        hits += 1
            row.append((255, 255, 255, round(255 * hits / total)))
        rows.append(row)
    return encode(width, height, rows)


def gradient(width, height, alpha_at):
    """White sprite whose alpha is `alpha_at(v)` (v = 0 bottom, 1 top)."""
    rows = []
    for y in range(height):
        a = round(255 * max(0.0, min(1.0, alpha_at(1.0 - (y + 0.5) / height))))
        rows.append([(255, 255, 255, a)] * width)
    return encode(width, height, rows)


def radial(size, alpha_at):
    """White sprite whose alpha is `alpha_at(r)`, r the distance from the centre (1 at the edge)."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = (((x + 0.5) / size * 2 - 1) ** 2 + ((y + 0.5) / size * 2 - 1) ** 2) ** 0.5
            row.append((255, 255, 255, round(255 * max(0.0, min(1.0, alpha_at(r))))))
        rows.append(row)
    return encode(size, size, rows)
