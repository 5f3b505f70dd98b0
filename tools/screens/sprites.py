"""The screens' sprites: white shapes tinted by each Image's colour."""
import math

from . import png

FOLDER = "Screens/sprites"


def _disc(cx, cy, r):
    return lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def _capsule(ax, ay, bx, by, r):
    def inside(u, v):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
        return (u - ax - t * dx) ** 2 + (v - ay - t * dy) ** 2 <= r * r
    return inside


def _polygon(points):
    def inside(u, v):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > v) != (yj > v) and u < (xj - xi) * (v - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def _union(*shapes):
    return lambda u, v: any(s(u, v) for s in shapes)


def _star(points=5, outer=0.48, inner=0.21):
    corners = []
    for i in range(points * 2):
        a = math.pi / 2 + i * math.pi / points
        r = outer if i % 2 == 0 else inner
        corners.append((0.5 + r * math.cos(a), 0.5 + r * math.sin(a)))
    return _polygon(corners)


def _replay():
    def arc(u, v):
        d = math.hypot(u - 0.5, v - 0.5)
        a = math.degrees(math.atan2(v - 0.5, u - 0.5)) % 360
        return 0.27 <= d <= 0.39 and not 35 < a < 100
    a = math.radians(100)
    p = (0.5 + 0.33 * math.cos(a), 0.5 + 0.33 * math.sin(a))
    t = (math.sin(a), -math.cos(a))
    n = (math.cos(a), math.sin(a))
    head = _polygon([(p[0] + 0.17 * t[0], p[1] + 0.17 * t[1]),
                     (p[0] + 0.15 * n[0], p[1] + 0.15 * n[1]),
                     (p[0] - 0.15 * n[0], p[1] - 0.15 * n[1])])
    return _union(arc, head)


def _hand():
    return _union(
        _capsule(0.47, 0.50, 0.47, 0.86, 0.085),   # index finger, pointing up
        _capsule(0.36, 0.20, 0.70, 0.20, 0.13),    # palm
        _capsule(0.36, 0.34, 0.70, 0.34, 0.13),
        _capsule(0.60, 0.44, 0.60, 0.50, 0.075),   # folded fingers
        _capsule(0.71, 0.40, 0.71, 0.46, 0.07),
        _capsule(0.30, 0.32, 0.17, 0.50, 0.065),   # thumb
    )


def _crown():
    return _union(
        _polygon([(0.12, 0.22), (0.88, 0.22), (0.93, 0.72), (0.70, 0.50), (0.5, 0.80), (0.30, 0.50), (0.07, 0.72)]),
        _disc(0.07, 0.74, 0.06), _disc(0.5, 0.82, 0.06), _disc(0.93, 0.74, 0.06),
        _polygon([(0.12, 0.10), (0.88, 0.10), (0.88, 0.17), (0.12, 0.17)]),
    )


def _chevron(right):
    pts = [(0.22, 0.92), (0.46, 0.92), (0.80, 0.5), (0.46, 0.08), (0.22, 0.08), (0.56, 0.5)]
    return _polygon(pts if right else [(1 - x, y) for x, y in pts])


def _gear(teeth=8):
    def inside(u, v):
        d = math.hypot(u - 0.5, v - 0.5)
        if d < 0.15:
            return False  # the axle hole
        a = math.atan2(v - 0.5, u - 0.5) % (2 * math.pi / teeth) / (2 * math.pi / teeth)
        return d <= (0.47 if 0.25 <= a <= 0.75 else 0.35)
    return inside


def _splat():
    """A lumpy blob of paint with a few droplets, as the car leaves on the ground."""
    def blob(u, v):
        a = math.atan2(v - 0.5, u - 0.5)
        rim = 0.34 + 0.045 * math.sin(5 * a + 0.7) + 0.025 * math.sin(11 * a - 1.3)
        return math.hypot(u - 0.5, v - 0.5) <= rim
    drops = [_disc(0.5 + 0.43 * math.cos(a), 0.5 + 0.43 * math.sin(a), r)
             for a, r in ((0.4, 0.045), (2.3, 0.035), (3.9, 0.05), (5.3, 0.03))]
    return _union(blob, *drops)


def _zig(v):
    """The crack down a broken star: a zigzag about the middle."""
    t = (v * 5) % 1
    return 0.5 + 0.07 * (abs(t - 0.5) * 4 - 1)


def _star_half(left):
    star = _star()
    if left:
        return lambda u, v: star(u, v) and u < _zig(v) - 0.025
    return lambda u, v: star(u, v) and u > _zig(v) + 0.025


# name -> (width, height, PNG bytes maker)
SHAPES = {
    "disc": (128, 128, lambda: png.rasterize(128, 128, _disc(0.5, 0.5, 0.49))),
    "ring": (128, 128, lambda: png.rasterize(128, 128, lambda u, v: 0.40 <= math.hypot(u - .5, v - .5) <= 0.49)),
    "cap_l": (64, 128, lambda: png.rasterize(64, 128, lambda u, v: (u - 1) ** 2 + ((v - .5) * 2) ** 2 <= 1)),
    "cap_r": (64, 128, lambda: png.rasterize(64, 128, lambda u, v: u ** 2 + ((v - .5) * 2) ** 2 <= 1)),
    "corner_bl": (64, 64, lambda: png.rasterize(64, 64, _disc(1, 1, 1))),
    "corner_br": (64, 64, lambda: png.rasterize(64, 64, _disc(0, 1, 1))),
    "corner_tl": (64, 64, lambda: png.rasterize(64, 64, _disc(1, 0, 1))),
    "corner_tr": (64, 64, lambda: png.rasterize(64, 64, _disc(0, 0, 1))),
    "star": (128, 128, lambda: png.rasterize(128, 128, _star())),
    "replay": (128, 128, lambda: png.rasterize(128, 128, _replay())),
    "hand": (128, 128, lambda: png.rasterize(128, 128, _hand())),
    "crown": (128, 128, lambda: png.rasterize(128, 128, _crown())),
    "gear": (128, 128, lambda: png.rasterize(128, 128, _gear())),
    "chevron_l": (96, 96, lambda: png.rasterize(96, 96, _chevron(False))),
    "chevron_r": (96, 96, lambda: png.rasterize(96, 96, _chevron(True))),
    "shade_top": (4, 128, lambda: png.gradient(4, 128, lambda v: v ** 1.2)),
    "shade_bottom": (4, 128, lambda: png.gradient(4, 128, lambda v: (1 - v) ** 1.2)),
    "splat": (256, 256, lambda: png.rasterize(256, 256, _splat())),
    "star_half_l": (128, 128, lambda: png.rasterize(128, 128, _star_half(True))),
    "star_half_r": (128, 128, lambda: png.rasterize(128, 128, _star_half(False))),
    "glow": (128, 128, lambda: png.radial(128, lambda r: (1 - r) ** 2 if r < 1 else 0)),
}


def path(name):
    assert name in SHAPES, name
    return f"{FOLDER}/{name}.png"


def files():
    """{relative path under assets/: bytes} of every sprite."""
    return {path(name): make() for name, (_, _, make) in SHAPES.items()}
