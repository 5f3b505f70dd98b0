"""The screens' shared palette and sizes (canvas units of the 1080 x 1920 reference)."""
from .ui import rgba

INK = rgba(0.07, 0.08, 0.15, 1)           # dark text on light shapes
SHADE = rgba(0.04, 0.05, 0.11, 0.72)      # edge gradients: text over the level stays readable
STRIP_SHADE = rgba(0.04, 0.05, 0.11, 0.85)  # behind the steering hints, over bright ground
BACKING = rgba(0.07, 0.08, 0.16, 0.72)    # translucent pills and panels
PANEL = rgba(0.07, 0.08, 0.16, 0.94)      # the win screen's score panel
PANEL_SOLID = rgba(0.09, 0.1, 0.2, 1)     # popups: nothing shows through
DIM = rgba(0.03, 0.04, 0.09, 0.86)        # full-screen veil of the win and lose screens
GOLD = rgba(1.0, 0.78, 0.16)
PERFECT = GOLD
GREAT = rgba(0.25, 0.72, 1.0)
GOOD = rgba(0.38, 0.86, 0.36)
RETRY = rgba(1.0, 0.36, 0.32)
GO = rgba(0.26, 0.82, 0.42)
STAGES = [rgba(0.2, 0.8, 0.95), rgba(1.0, 0.55, 0.15), rgba(0.95, 0.25, 0.6)]
EMPTY_STAR = rgba(1, 1, 1, 0.18)


def ui_white():
    return [1, 1, 1, 1]
