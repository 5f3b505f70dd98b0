"""The cross-promotion panel of the menu (templates/ui/CrossPromoPanel.json) and the video player
it makes (templates/ui/XPromoVideoPlayer.json): the promoted game's video, its name and a
"Play" pill over one button. The promoted games are the studio's own; their videos come from
tools/make_promo_videos.py."""
from . import style
from .ui import WHITE, fill, image, label, obj, panel, pill, rect, rgba, group, touch_area

PANEL = "templates/ui/CrossPromoPanel.json"
PLAYER = "templates/ui/XPromoVideoPlayer.json"
VIDEO = 210


def game(name, title, package, context="menu_panel"):
    return {
        "_gameName": title,
        "_video": f"Videos/{name}.mp4",
        "_conditions": {"_condition": 0},  # NotInstalled
        "_androidPackgeName": package,
        "_iosUrlScheme": f"{name.lower()}://",
        "_iosStoreIdentifier": "",
        "_androidStoreURL": f"https://play.google.com/store/apps/details?id={package}",
        "_iosStoreURL": "",
        "_context": context,
        "_fromGame": "tumbleroo",
        "_toGame": name.lower(),
        "_creativeId": f"{name.lower()}_drive_v1",
        "_deepLink": "",
    }


GAMES = [
    game("MarbleMeadow", "Marble Meadow", "com.quillferngames.marblemeadow"),
    game("DriftLagoon", "Drift Lagoon", "com.quillferngames.driftlagoon"),
]


def panel_template():
    fields = {
        "_configs": GAMES,
        "_selectionRule": 2,  # Cycle: the menu shows the next game each time it comes back
        "_videoPlayerTemplate": "asset:" + PLAYER,
    }
    return panel("CrossPromoPanel", rect((1, 0.5), pos=(-150, -60), size=(260, 345)), style.BACKING, 28,
                 group(), {"type": "CustomCrossPromoPanelManager", "fields": fields}, children=[
                     obj("Button", fill(), touch_area(), {"type": "Button", "fields": {}}),
                     label("XPromoGameLabel", rect((0.5, 0), pos=(0, 95), size=(240, 44)), "", 32, fit=(18, 32)),
                     pill("PlayPill", rect((0.5, 0), pos=(0, 38), size=(170, 50)), style.GO, children=[
                         label("PlayLabel", fill(), "Play", 30),
                     ]),
                 ])


def player_template():
    return obj("XPromoVideo", rect((0.5, 0), pos=(0, 120 + VIDEO / 2), size=(VIDEO, VIDEO)), image(WHITE),
               {"type": "VideoPlayer", "fields": {"_clip": ""}})


def files(dump):
    return {PANEL: dump(panel_template()), PLAYER: dump(player_template())}
