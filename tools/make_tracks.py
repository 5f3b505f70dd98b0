#!/usr/bin/env python3
"""Writes the track module, connector and authored track templates (run from anywhere).

Edge labels: a lane meets an edge at an offset across the direction of travel, measured to
the travel direction turned by -90 degrees about the vertical: label 0 -> 0, 1 -> +1, 2 -> -1.
Equal labels therefore line up whichever way the pieces are turned.
"""
import json, math, os, random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "templates")
MODULE = 6.0          # module footprint (x and z)
CONNECTOR = (3.0, 6.0)  # connector length (x) and width (z)
LANE = 2.4            # between the curbs
CURB_T, CURB_H = 0.2, 0.3
BALL_Y, BALL_R, BALL_STEP = 0.5, 0.35, 0.6  # close enough that a steady car keeps a perfect streak
CORNER_R = 1.5       # the balls' line rounds a module's corner, so it can be driven without braking
OFFSET = {0: 0.0, 1: 1.0, 2: -1.0}
r = lambda v: round(v, 4)

# --- visuals: meshes under the Visual_* objects; the colliders above stay as they are.
FLOOR_T = 0.12                       # the floor's thickness below y = 0: square edges, so pieces join seamlessly
CURB_BEVEL = 0.07
BALL_VISUAL_R = 0.24                 # the sphere drawn inside the trigger


def mesh(name, shape, material, position=(0, 0, 0), rotation=None, scale=None, **fields):
    o = {"name": name, "position": [r(c) for c in position],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": shape, **fields, "material": material}}]}
    if rotation:
        o["rotation"] = rotation
    if scale:
        o["scale"] = scale
    return o


def ball_visual(start):
    v = {"name": "Visual_PaintBallSphere",
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "sphere", "radius": BALL_VISUAL_R, "segments": 20,
                                                            "material": "PaintBall"}}]}
    if not start:  # the start ball is turned to the heading, and bursts as the level starts
        v["children"] = [mesh("Shadow", "plane", "Shadow", (0, 0.01 - BALL_Y, 0), size=[0.9, 0, 0.9])]
    return v


def track_visual(name, width, depth, pieces):
    """The floor tile and one rounded curb over each curb collider of the piece."""
    children = [mesh("Floor", "box", "Track", (0, -FLOOR_T / 2, 0), size=[width, FLOOR_T, depth])]
    for piece in pieces:
        if not piece["name"].startswith("Curb"):
            continue
        size = piece["components"][0]["fields"]["size"]
        x, y, z = piece["position"]
        children.append(mesh(piece["name"], "roundedTile", "Curb", (x, y + size[1] / 2, z), piece.get("rotation"),
                             size=size, bevel=CURB_BEVEL))
    return {"name": name, "children": children}


def flag(name, x, z):
    return {"name": name, "position": [r(x), 0, r(z)], "children": [
        mesh("Pole", "cylinder", "Pole", (0, 0.8, 0), radius=0.05, height=1.6, segments=10),
        mesh("Cloth", "box", "Flag", (0.26, 1.4, 0), size=[0.46, 0.3, 0.04]),
        mesh("Shadow", "plane", "Shadow", (0, 0.01, 0), size=[0.7, 0, 0.7])]}


def dressing(number, hx, hz):
    """Flags at the outer corners; bushes in the infield where the track leaves one."""
    ox, oz = hx + MODULE / 2 + 0.8, hz + MODULE / 2 + 0.8
    children = [flag(f"Flag{i}", sx * ox, sz * oz) for i, (sx, sz) in enumerate(((-1, 1), (1, 1), (1, -1), (-1, -1)))]
    ix, iz = hx - MODULE / 2, hz - MODULE / 2   # the infield's half size
    if ix >= 1.4 and iz >= 1.4:
        rng = random.Random(100 + number)
        spots = [(0, 0)] + [(sx * (ix - 0.9), sz * (iz - 0.9)) for sx, sz in ((-1, 1), (1, 1), (1, -1), (-1, -1))]
        for i, (x, z) in enumerate(spots):
            s = 0.3 + 0.12 * rng.random() if i else 0.45
            children.append({"name": f"Bush{i}", "position": [r(x), 0, r(z)], "children": [
                mesh("Leaves", "sphere", "Bush", (0, s * 0.8, 0), scale=[1, 0.85, 1], radius=s, segments=16),
                mesh("Shadow", "plane", "Shadow", (0, 0.01, 0), size=[s * 2.6, 0, s * 2.6])]})
    return {"name": f"Visual_TrackDressing{number:02d}", "children": children}


def box(name, center, size, rotation=None):
    o = {"name": name, "position": [r(c) for c in center],
         "components": [{"type": "BoxCollider", "fields": {"size": [r(s) for s in size]}}]}
    if rotation:
        o["rotation"] = rotation
    return o


def ball(i, x, z, start=False, heading=None):
    o = {"name": f"PaintBall{i:02d}", "tag": "SplatIt", "position": [r(x), BALL_Y, r(z)],
         "components": [{"type": "SphereCollider", "fields": {"isTrigger": True, "radius": BALL_R}},
                        {"type": "PaintBall", "fields": {"_isStartSplat": start}}],
         "children": [ball_visual(start)]}
    if heading is not None:  # up along the heading: the car starts facing it
        o["rotation"] = [90, heading, 0]
    return o


def spaced(length):
    """Distances along a piece's line of length `length`: a whole number of steps close to
    BALL_STEP, half a step in from each end, so the spacing also holds across joints."""
    n = max(1, round(length / BALL_STEP))
    return [(k + 0.5) * length / n for k in range(n)]


def ground_plane(w, d):
    return box("TrackFloor", (0, -0.05, 0), (w, 0.1, d))


def module(bottom, right):
    h = MODULE / 2
    ex = -OFFSET[bottom]   # entry lane x on the bottom edge (travel +z)
    ez = OFFSET[right]     # exit lane z on the right edge (travel +x)
    w2 = LANE / 2
    y = CURB_H / 2
    outer_top = ez + w2 + CURB_T
    children = [
        ground_plane(MODULE, MODULE),
        box("CurbOuterEntry", (ex - w2 - CURB_T / 2, y, (-h + outer_top) / 2), (CURB_T, CURB_H, outer_top + h)),
        box("CurbInnerEntry", (ex + w2 + CURB_T / 2, y, (-h + ez - w2) / 2), (CURB_T, CURB_H, ez - w2 + h)),
        box("CurbOuterExit", ((ex - w2 + h) / 2, y, ez + w2 + CURB_T / 2), (h - (ex - w2), CURB_H, CURB_T)),
        box("CurbInnerExit", ((ex + w2 + h) / 2, y, ez - w2 - CURB_T / 2), (h - (ex + w2), CURB_H, CURB_T)),
    ]
    # Entry straight, quarter arc about (ex + R, ez - R), exit straight; evenly spaced along it.
    first, arc, last = ez + h - CORNER_R, math.pi / 2 * CORNER_R, h - ex - CORNER_R
    for i, s in enumerate(spaced(first + arc + last)):
        if s < first:
            x, z = ex, -h + s
        elif s < first + arc:
            a = (s - first) / CORNER_R
            x, z = ex + CORNER_R * (1 - math.cos(a)), ez - CORNER_R * (1 - math.sin(a))
        else:
            x, z = ex + CORNER_R + s - first - arc, ez
        children.append(ball(i, x, z))
    children.append(track_visual(f"Visual_CornerTrack_B{bottom}_R{right}", MODULE, MODULE, children))
    return {"name": f"Module_B{bottom}_R{right}",
            "components": [{"type": "TrackModuleConnector",
                            "fields": {"_bottomEdgeConnectionIndex": bottom, "_rightEdgeConnectionIndex": right}}],
            "children": children}


def connector(left, right):
    hl = CONNECTOR[0] / 2
    z0, z1 = OFFSET[left], OFFSET[right]
    angle = math.degrees(math.atan2(z1 - z0, 2 * hl))
    length = math.hypot(2 * hl, z1 - z0)
    yaw = -angle  # +yaw turns +x towards -z
    nx, nz = -math.sin(math.radians(angle)), math.cos(math.radians(angle))
    w = LANE / 2 + CURB_T / 2
    children = [ground_plane(CONNECTOR[0], CONNECTOR[1])]
    for side, sgn in (("Left", 1), ("Right", -1)):
        children.append(box(f"Curb{side}", (sgn * w * nx, CURB_H / 2, (z0 + z1) / 2 + sgn * w * nz),
                            (length, CURB_H, CURB_T), [0, r(yaw), 0]))
    for i, s in enumerate(spaced(length)):
        t = s / length
        children.append(ball(i, -hl + t * 2 * hl, z0 + t * (z1 - z0)))
    children.append(track_visual(f"Visual_StraightTrack_L{left}_R{right}", CONNECTOR[0], CONNECTOR[1], children))
    return {"name": f"Connector_L{left}_R{right}",
            "components": [{"type": "TrackConnector",
                            "fields": {"_leftEdgeConnectionIndex": left, "_rightEdgeConnectionIndex": right}}],
            "children": children}


def track(number, across, down, rng, start):
    """A rectangle: corner modules, `across` connectors on the top and bottom, `down` on the sides."""
    cx = CONNECTOR[0]
    hx = across * cx / 2 + MODULE / 2
    hz = down * cx / 2 + MODULE / 2
    # Corners clockwise from the top left, each with its sides' connectors after it.
    sides = [((-hx, hz), 0, (1, 0), across), ((hx, hz), 90, (0, -1), down),
             ((hx, -hz), 180, (-1, 0), across), ((-hx, -hz), 270, (0, 1), down)]
    joints = [rng.randrange(3) for _ in range(sum(1 + n for *_, n in sides))]
    pieces, j = [], 0
    for (x, z), turn, (dx, dz), n in sides:
        pieces.append(("Modules", f"Module_B{joints[j - 1]}_R{joints[j]}", x, z, turn))
        for k in range(n):
            d = MODULE / 2 + cx / 2 + k * cx
            pieces.append(("Connectors", f"Connector_L{joints[j]}_R{joints[j + 1]}", x + dx * d, z + dz * d, turn))
            j += 1
        j += 1
    joints_ok = j == len(joints)
    assert joints_ok
    children = [{"template": f"asset:templates/Tracks/{folder}/{name}.json", "name": f"{i:02d}_{name}",
                 "position": [r(x), 0, r(z)], "rotation": [0, turn, 0]}
                for i, (folder, name, x, z, turn) in enumerate(pieces)]
    if start:
        # A start ball on the first top connector (or between the top modules), facing +x.
        lane_z = hz + OFFSET[joints[0]]
        children.append(ball(99, -hx + MODULE / 2 + 0.25, lane_z, start=True, heading=90))
        children[-1]["name"] = "StartBall"
    children.append(dressing(number, hx, hz))
    return {"name": f"Track{number:02d}", "children": children}


def write(rel, obj):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


for b in range(3):
    for rt in range(3):
        write(f"Tracks/Modules/Module_B{b}_R{rt}.json", module(b, rt))
        write(f"Tracks/Connectors/Connector_L{b}_R{rt}.json", connector(b, rt))

shapes = [(0, 0), (1, 1), (1, 0), (0, 1), (2, 1), (1, 2), (2, 2), (3, 1), (1, 3), (3, 2), (2, 3), (3, 3)]
rng = random.Random(7)
for n, (a, d) in enumerate(shapes, start=1):
    write(f"Tracks/Full/Track{n:02d}.json", track(n, a, d, rng, start=n in (1, 4, 7, 10)))
