"""Builders for UI objects in the template format (src/engine/core/Templates.h)."""
from . import sprites

BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
WHITE = [1, 1, 1, 1]
CENTER, LEFT, RIGHT = 4, 3, 5  # Text alignment: middle centre, middle left, middle right


def rgba(r, g, b, a=1.0):
    return [round(r, 3), round(g, 3), round(b, 3), round(a, 3)]


def rect(anchor=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(0, 0), pivot=None):
    fields = {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
              "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot is not None:
        fields["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": fields}


def fill(left=0, bottom=0, right=0, top=0):
    """Covers the parent, inset by the given margins."""
    return rect((0, 0), (1, 1), ((left - right) / 2, (bottom - top) / 2), (-(left + right), -(bottom + top)))


def obj(name, transform, *components, children=(), active=None, scale=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if scale is not None:
        o["scale"] = list(scale)
    o["components"] = [transform, *components]
    if children:
        o["children"] = list(children)
    return o


def image(color, sprite=None, raycast=False):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprites.path(sprite)
    return {"type": "Image", "fields": fields}


def text(value, size, color=WHITE, align=CENTER, fit=None):
    fields = {"text": value, "font": BOLD, "fontSize": size, "color": color, "alignment": align,
              "raycastTarget": False}
    if fit:
        fields.update({"bestFit": True, "minSize": fit[0], "maxSize": fit[1]})
    return {"type": "Text", "fields": fields}


def group(alpha=1.0):
    return {"type": "CanvasGroup", "fields": {"alpha": alpha}}


def animator(controller):
    return {"type": "Animator", "fields": {"_controller": controller}}


def button(target, method):
    """A button calling `method` ("Type.Method") on the component `target` ("@path:Type")."""
    return {"type": "Button", "fields": {"onClickTargets": [target], "onClickMethods": [method]}}


def touch_area():
    """An invisible rectangle that takes the pointer."""
    return image(rgba(1, 1, 1, 0), raycast=True)


def label(name, transform, value, size, color=WHITE, align=CENTER, fit=None, extra=(), **kw):
    return obj(name, transform, text(value, size, color, align, fit), *extra, **kw)


def shadowed(name, transform, value, size, color=WHITE, offset=6, shadow=rgba(0, 0, 0, 0.35), **kw):
    """A static label with a soft drop shadow behind it, readable over any backdrop."""
    return obj(name, transform, children=[
        label("Shadow", fill(offset, -offset, -offset, offset), value, size, shadow),
        label("Face", fill(), value, size, color),
    ], **kw)


def outlined(name, transform, value, size, color=WHITE, width=4, outline=None, **kw):
    """A static label ringed by dark copies of itself, readable over bright and dark backdrops alike."""
    outline = outline or rgba(0.03, 0.04, 0.1, 0.5)
    offsets = [(dx * width, dy * width) for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1), (-1, -1), (1, 1), (-1, 1), (1, -1))]
    return obj(name, transform, children=[
        *(label(f"Outline{i}", fill(dx, dy, -dx, -dy), value, size, outline) for i, (dx, dy) in enumerate(offsets)),
        label("Face", fill(), value, size, color),
    ], **kw)


def pill(name, transform, color, *extra, children=(), height=None, **kw):
    """A rounded-ended bar `height` high (the rectangle's own by default): two half discs and a
    middle, so the ends keep their shape at any width."""
    h = height or transform["fields"]["sizeDelta"][1]
    parts = [
        obj("CapL", rect((0, 0), (0, 1), (h / 4, 0), (h / 2, 0)), image(color, "cap_l")),
        obj("Mid", fill(h / 2, 0, h / 2, 0), image(color)),
        obj("CapR", rect((1, 0), (1, 1), (-h / 4, 0), (h / 2, 0)), image(color, "cap_r")),
    ]
    return obj(name, transform, *extra, children=parts + list(children), **kw)


def panel(name, transform, color, radius, *extra, children=(), **kw):
    """A rounded rectangle: four quarter discs and three bands that do not overlap."""
    r = radius
    parts = [
        obj("Middle", fill(0, r, 0, r), image(color)),
        obj("Top", rect((0, 1), (1, 1), (0, -r / 2), (-2 * r, r)), image(color)),
        obj("Bottom", rect((0, 0), (1, 0), (0, r / 2), (-2 * r, r)), image(color)),
        obj("CornerTL", rect((0, 1), pos=(r / 2, -r / 2), size=(r, r)), image(color, "corner_tl")),
        obj("CornerTR", rect((1, 1), pos=(-r / 2, -r / 2), size=(r, r)), image(color, "corner_tr")),
        obj("CornerBL", rect((0, 0), pos=(r / 2, r / 2), size=(r, r)), image(color, "corner_bl")),
        obj("CornerBR", rect((1, 0), pos=(-r / 2, r / 2), size=(r, r)), image(color, "corner_br")),
    ]
    return obj(name, transform, *extra, children=parts + list(children), **kw)


def disc(name, transform, color, *extra, children=(), **kw):
    return obj(name, transform, image(color, "disc"), *extra, children=children, **kw)


def icon(name, transform, sprite, color=WHITE, **kw):
    return obj(name, transform, image(color, sprite), **kw)


def safe_area(children):
    """The rectangle the canvas helper keeps inside the device's safe area; content goes in it."""
    return obj("SafeArea", fill(), children=children)


def canvas_helper():
    """Fits "SafeArea" to the device's safe area, clear of the banner the ads show at the top. No canvas
    is named: the anchors are then relative to the screen, which the screen root covers."""
    return {"type": "CanvasHelper", "fields": {"canvas": None, "safeAreaTransform": "@SafeArea:RectTransform",
                                               "_reactToBanner": True, "_bannerPositionedAtTop": True,
                                               "_waitForAdService": True}}


def screen_root(name, screen_type, fields, controller, children):
    return obj(name, fill(), {"type": screen_type, "fields": fields}, group(), animator(controller),
               canvas_helper(), children=children)
