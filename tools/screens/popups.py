"""The terms and rate popups (assets/templates/popups/), in the screens' visual language: the bold
rounded font, the palette, pill buttons and an opaque rounded panel over a veil."""
from . import style
from .ui import button, fill, icon, image, label, obj, panel, pill, rect, rgba, touch_area

CONTROLLER = "templates/popups/Popup.controller.json"
SECONDARY = rgba(0.2, 0.22, 0.34, 1)  # the quieter choice beside the main one
LINK = style.GREAT
BODY = rgba(1, 1, 1, 0.86)


def _root(name, components, content):
    """The popup root over the whole screen: a veil, the safe area and the content fitted to it."""
    return {"name": name, "active": False,
            "components": [fill(), {"type": "CanvasGroup"}, {"type": "Animator", "fields": {"_controller": CONTROLLER}},
                           *components],
            "children": [
                obj("Veil", fill(), image(style.DIM)),
                obj("SafeArea", fill()),
                obj("SafeAreaContent", fill(), children=[content]),
            ]}


def _top(y, size):
    return rect((0.5, 1), pos=(0, y), size=size)


def _button(name, transform, colour, caption, size=52, calls=None):
    """A pill button; `calls` ("@path:Type", "Type.Method") binds a method, else the popup listens itself."""
    press = button(*calls) if calls else {"type": "Button"}
    return pill(name, transform, colour, touch_area(), press, children=[
        label("Label", fill(40, 0, 40, 0), caption, size, fit=(24, size)),
    ])


def _link(name, transform, caption):
    """Underlined blue text that opens a page."""
    return obj(name, transform, touch_area(), {"type": "Button"}, children=[
        label("Label", fill(), caption, 42, LINK, fit=(24, 42)),
        obj("Underline", rect((0.5, 0), pos=(0, 8), size=(560, 4)), image(LINK)),
    ])


def _title(text, y=-105):
    return obj("Title", _top(y, (860, 120)), children=[
        label("Shadow", fill(5, -5, -5, 5), text, 72, rgba(0, 0, 0, 0.35), fit=(30, 72)),
        label("Face", fill(), text, 72, style.GOLD, fit=(30, 72)),
    ])


def terms():
    content = panel("Panel", rect(size=(940, 1040)), style.PANEL_SOLID, 60, children=[
        _title("Welcome to Tumbleroo"),
        label("Body", _top(-315, (840, 250)),
              "To play, please accept our Terms of Service.\n\nTargeted ads and analytics are optional.\n"
              "\"Only necessary\" turns both off; you can\nchange this any time in Settings.", 38, BODY, fit=(20, 38)),
        _link("TermsLink", _top(-490, (640, 80)), "Read the Terms of Service"),
        _button("AcceptButton", _top(-640, (720, 140)), style.GO, "ACCEPT ALL", 56),
        _button("OnlyNecessaryButton", _top(-805, (720, 120)), SECONDARY, "ONLY NECESSARY", 46),
        _link("MoreButton", _top(-945, (480, 80)), "Privacy choices"),
    ])
    content["children"][-1]["children"][1]["components"][0]["fields"]["sizeDelta"] = [330, 4]
    fields = {"_generalSafeArea": "@SafeArea:RectTransform", "_popupSafeArea": "@SafeAreaContent:RectTransform",
              "_acceptButton": "@SafeAreaContent/Panel/AcceptButton:Button",
              "_moreButton": "@SafeAreaContent/Panel/MoreButton:Button",
              "_onlyNecessaryButton": "@SafeAreaContent/Panel/OnlyNecessaryButton:Button",
              "_termsButton": "@SafeAreaContent/Panel/TermsLink:Button"}
    return _root("TermsOfServicePopup", [
        {"type": "Popup", "fields": {"_appearAnim": 5, "_disappearAnim": 3, "_shouldAnimateIfFollowedBy": True}},
        {"type": "TermsOfServicePopup", "fields": fields}], content)


def rate():
    stars = [icon(f"Star{i + 1}", rect(pos=(x, 0), size=(96, 96)), "star", style.GOLD)
             for i, x in enumerate((-220, -110, 0, 110, 220))]
    content = panel("Panel", rect(size=(860, 760)), style.PANEL_SOLID, 60, children=[
        _title("Enjoying Tumbleroo?", -100),
        obj("Stars", _top(-230, (600, 110)), children=stars),
        label("Body", _top(-370, (780, 130)), "Would you rate the game?\nIt takes a moment and helps a lot.", 40, BODY,
              fit=(20, 40)),
        _button("ConfirmButton", _top(-530, (680, 130)), style.GO, "RATE NOW", 54,
                ("@:RateGamePopup", "RateGamePopup.OnConfirmButtonPressed")),
        _button("CancelButton", _top(-675, (680, 100)), SECONDARY, "NOT NOW", 44,
                ("@:RateGamePopup", "RateGamePopup.OnCancelButtonPressed")),
    ])
    return _root("RateGamePopup", [{"type": "RateGamePopup", "fields": {
        "_appearAnim": 6, "_disappearAnim": 6, "_closeButton": "@SafeAreaContent/Panel/ConfirmButton:Button",
        "_UIBackButton": "@SafeAreaContent/Panel/CancelButton:Button"}}], content)


def templates():
    return {"templates/popups/TermsOfServicePopup.json": terms(), "templates/popups/RateGamePopup.json": rate()}
