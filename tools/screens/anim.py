"""Builders for animation clips and animator controllers (src/engine/anim)."""

FOLDER = "Screens/anim"


def track(path, channel, keys, component=None, ease=False, step=False):
    t = {}
    if path:
        t["path"] = path
    if component:
        t["component"] = component
    t["channel"] = channel
    t["keys"] = [[round(k, 4), round(v, 4)] for k, v in keys]
    if ease:
        t["ease"] = True
    if step:
        t["step"] = True
    return t


def alpha(path, keys, ease=False):
    """Opacity of the canvas group on `path`."""
    return track(path, "alpha", keys, "CanvasGroup", ease)


def scale(path, keys, ease=True):
    return [track(path, "scale.x", keys, ease=ease), track(path, "scale.y", keys, ease=ease)]


def move(path, axis, keys, ease=True):
    """The rectangle's anchored position on `axis` ("x" or "y")."""
    return track(path, "anchoredPosition." + axis, keys, "RectTransform", ease)


def pop(path, start, length=0.35, overshoot=1.15, origin=0.0):
    """Scale from `origin` past `overshoot` to 1, starting at `start`."""
    return scale(path, [(start, origin), (start + length * 0.65, overshoot), (start + length, 1)])


def clip(length, tracks, events=(), loop=False):
    c = {"length": round(length, 4), "loop": loop, "tracks": tracks}
    if events:
        c["events"] = [{"time": round(t, 4), "function": f} for t, f in events]
    return c


def clip_path(screen, state):
    return f"{FOLDER}/{state}.json"


def controller(screen, layers):
    """layers: [(layer name, default state or None, {state: clip})]; returns (controller, {path: clip})."""
    files = {}
    out = []
    for name, default, states in layers:
        layer = {"name": name}
        if default:
            layer["default"] = default
        layer["states"] = {}
        for state, c in states.items():
            p = clip_path(screen, state)
            files[p] = c
            layer["states"][state] = {"clip": p}
        out.append(layer)
    return {"layers": out}, files


def controller_path(name):
    return f"{FOLDER}/{name}.controller.json"
