#!/usr/bin/env python3
"""Writes the environments' scenery props (assets/templates/Environments/Props/) and sets the
EnvironmentScenery and EnvironmentLook components on the four environment templates.

The props are the environments' own authored pieces (their Visual_* trees, without colliders:
scenery placed round the track is a picture only) and a few small ones made here.

    tools/make_scenery.py          write the files
    tools/make_scenery.py --check  exit 1 when a checked-in file differs from what this writes
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens import generated  # noqa: E402

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
ENV = "templates/Environments"
PROPS = ENV + "/Props"


def load(path):
    with open(os.path.join(ASSETS, path)) as f:
        return json.load(f)


def find(tree, name):
    if tree.get("name") == name:
        return tree
    for child in tree.get("children", []):
        hit = find(child, name)
        if hit:
            return hit
    return None


def mesh(name, shape, material, position=(0, 0, 0), scale=None, rotation=None, **fields):
    o = {"name": name, "position": [round(v, 4) for v in position],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": shape, **fields, "material": material}}]}
    if scale:
        o["scale"] = list(scale)
    if rotation:
        o["rotation"] = list(rotation)
    return o


def shadow(size):
    return mesh("Shadow", "plane", "Shadow", (0, 0.02, 0), size=[size, 0, size])


def prop(name, *children):
    return {"name": name, "children": list(children)}


def authored(env, piece, visual=None):
    """A piece of an environment template as a prop: its visual tree at the prop's origin."""
    tree = find(load(f"{ENV}/{env}.json"), visual or f"Visual_{piece}")
    assert tree, (env, piece)
    tree = copy.deepcopy(tree)
    tree.pop("position", None)
    return prop(piece, tree)


def made():
    """Small props of this tool's own, so the ground near the track has variety."""
    bush = prop("Bush", mesh("Big", "sphere", "Bush", (0, 0.45, 0), (1, 0.8, 1), radius=0.55, segments=12),
                mesh("Small", "sphere", "Bush", (0.5, 0.3, 0.25), (1, 0.8, 1), radius=0.35, segments=10),
                mesh("Berry", "sphere", "CactusFlower", (-0.2, 0.85, 0.2), radius=0.09, segments=6), shadow(1.8))
    shell = prop("Shell", mesh("Shell", "sphere", "PastelAccent", (0, 0.12, 0), (1, 0.35, 0.8), radius=0.35, segments=10),
                 shadow(0.9))
    pebbles = prop("Pebbles", *(mesh(f"Pebble{i}", "sphere", "Rock", (x, 0.1, z), (1, 0.6, 0.8), radius=r, segments=8)
                                for i, (x, z, r) in enumerate(((0, 0, 0.28), (0.45, 0.25, 0.18), (-0.35, 0.3, 0.15)))),
                   shadow(1.2))
    flower = prop("CactusFlowerPot",
                  mesh("Pad", "sphere", "Cactus", (0, 0.45, 0), (0.7, 1, 0.35), radius=0.45, segments=10),
                  mesh("Pad2", "sphere", "Cactus", (0.35, 0.75, 0), (0.45, 0.6, 0.25), radius=0.4, segments=8),
                  mesh("Bloom", "sphere", "CactusFlower", (0.35, 1.05, 0), radius=0.1, segments=6), shadow(1.2))
    cone = prop("PastelCone", mesh("Cone", "cone", "PastelAccent", (0, 0.5, 0), radius=0.45, topRadius=0, height=1.0,
                                   segments=16), shadow(1.3))
    ball = prop("PastelBall", mesh("Ball", "sphere", "PastelAccent", (0, 0.4, 0), radius=0.4, segments=14), shadow(1.1))
    paper = prop("PaperBall", mesh("Ball", "sphere", "Paper", (0, 0.35, 0), radius=0.35, segments=8), shadow(1.0))
    standing = prop("PencilStanding", {"name": "Upright", "position": [0, 4.9, 0], "rotation": [-90, 0, 0],
                                       "children": [find(load(f"{ENV}/SchoolDesk.json"), "Visual_PencilGiant")]},
                    shadow(1.6))
    return [bush, shell, pebbles, flower, cone, ball, paper, standing]


# Per environment: small props, tall props, their scale ranges, and its colours.
SETS = {
    "PalmTrees": dict(small=["RockPile", "Bush", "Shell", "Pebbles"], tall=["PalmTreeTall", "PalmTreeLeaning"],
                      smallScale=[0.55, 0.9], tallScale=[0.5, 0.75], seed=11,
                      look=dict(_trackColor=[0.91, 0.95, 0.98, 1], _curbColor=[1, 0.47, 0.52, 1],
                                _borderColor=[0.98, 0.98, 1, 1], _skyColor=[0.55, 0.84, 1, 1],
                                _ambientSky=[0.56, 0.66, 0.78, 1], _ambientGround=[0.55, 0.48, 0.4, 1])),
    "Desert": dict(small=["CactusBarrel", "RockPile", "CactusFlowerPot", "Pebbles"], tall=["CactusSaguaro"],
                   smallScale=[0.5, 0.85], tallScale=[0.55, 0.85], seed=23,
                   look=dict(_trackColor=[0.99, 0.92, 0.83, 1], _curbColor=[0.9, 0.45, 0.32, 1],
                             _borderColor=[1, 0.93, 0.84, 1], _skyColor=[1, 0.8, 0.6, 1],
                             _ambientSky=[0.7, 0.6, 0.55, 1], _ambientGround=[0.62, 0.45, 0.34, 1])),
    "AbstractWhite": dict(small=["PastelCone", "PastelBall", "WhiteCube"], tall=["WhiteSphereStack", "WhiteArch"],
                          smallScale=[0.3, 0.5], tallScale=[0.35, 0.5], seed=37,
                          look=dict(_trackColor=[0.8, 0.82, 0.95, 1], _curbColor=[0.55, 0.86, 0.8, 1],
                                    _borderColor=[1, 1, 1, 1], _skyColor=[0.92, 0.92, 1, 1],
                                    _ambientSky=[0.66, 0.66, 0.78, 1], _ambientGround=[0.6, 0.58, 0.68, 1])),
    "SchoolDesk": dict(small=["EraserBlock", "PaperBall", "PencilGiant"], tall=["PencilStanding"],
                       smallScale=[0.35, 0.5], tallScale=[0.4, 0.55], seed=53,
                       look=dict(_trackColor=[0.98, 0.98, 0.95, 1], _curbColor=[0.93, 0.33, 0.38, 1],
                                 _borderColor=[1, 0.82, 0.2, 1], _skyColor=[0.96, 0.88, 0.76, 1],
                                 _ambientSky=[0.64, 0.6, 0.56, 1], _ambientGround=[0.52, 0.42, 0.34, 1])),
}
# The pieces of the environment templates used as props (the rock pile's visual is named apart).
AUTHORED = [("PalmTrees", "PalmTreeTall"), ("PalmTrees", "PalmTreeLeaning"), ("PalmTrees", "RockPile", "RockPile"),
            ("Desert", "CactusSaguaro"), ("Desert", "CactusBarrel"),
            ("AbstractWhite", "WhiteCube"), ("AbstractWhite", "WhiteSphereStack"), ("AbstractWhite", "WhiteArch"),
            ("SchoolDesk", "PencilGiant"), ("SchoolDesk", "EraserBlock")]


def dump(value):
    return (json.dumps(value, indent=1) + "\n").encode()


def outputs():
    files = {}
    props = [authored(*a) for a in AUTHORED] + made()
    for p in props:
        if p["name"] == "RockPile":  # the pile's visual sits under its own name in the shared rocks
            p["children"] = [copy.deepcopy(find(load(f"{ENV}/PalmTrees.json"), "Visual_RockPile"))]
        files[f"{PROPS}/{p['name']}.json"] = dump(p)
    names = {p["name"] for p in props}
    for env, s in SETS.items():
        assert set(s["small"] + s["tall"]) <= names, env
        tree = load(f"{ENV}/{env}.json")
        kept = [c for c in tree["components"] if c["type"] not in ("EnvironmentScenery", "EnvironmentLook")]
        scenery = {"type": "EnvironmentScenery", "fields": {
            "_smallProps": [f"asset:{PROPS}/{n}.json" for n in s["small"]],
            "_tallProps": [f"asset:{PROPS}/{n}.json" for n in s["tall"]],
            "_smallScale": s["smallScale"], "_tallScale": s["tallScale"], "_spacing": 2.3,
            "_smallDensity": 0.4, "_tallDensity": 0.25, "_minReach": 5, "_seed": s["seed"]}}
        tree["components"] = kept + [scenery, {"type": "EnvironmentLook", "fields": s["look"]}]
        files[f"{ENV}/{env}.json"] = dump(tree)
    return files


def main():
    return generated.write_or_check(outputs(), ASSETS, "make_scenery.py")


if __name__ == "__main__":
    sys.exit(main())
