/*
 * Draws a sprite or GPU texture as screen-space quads, whole or partly filled. Populate works out
 * colour and texture, then either trims one rectangle for a straight fill or passes a partial
 * radial fill to AddRadial, which builds a fan of triangles around the centre. In both cases the
 * texture coordinates are cut along with the shape, so a fill uncovers the picture instead of
 * squeezing it.
 */
#include "engine/ui/Image.h"

#include "engine/core/SpareTexts.h"
#include "engine/core/Templates.h"
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

Image::Image() : Graphic(true) {}

Image::~Image() { SpareTexts<Image>::Keep(_sprite); }

void Image::SetSprite(std::string_view spritePath) {
    SpareTexts<Image>::Room(_sprite, spritePath.size());
    _sprite.assign(spritePath);
}

namespace {

UiQuad MakeQuad(const Affine2& toScreen, const UiRect& r, const UiRect& uv, std::uint32_t texture, Color color,
                const UiRect& clip) {
    UiQuad q;
    // Corners run counter-clockwise from the minimum corner, with y up; each texture corner is
    // paired with the matching rectangle corner.
    q.vertices = {UiVertex{toScreen.Apply(r.Min()), uv.Min()}, UiVertex{toScreen.Apply({r.XMax(), r.y}), {uv.XMax(), uv.y}},
                  UiVertex{toScreen.Apply(r.Max()), uv.Max()}, UiVertex{toScreen.Apply({r.x, r.YMax()}), {uv.x, uv.YMax()}}};
    q.color = color;
    q.texture = texture;
    q.clip = clip;
    return q;
}

// A point of the square [-1, 1]^2's outline in the direction `degrees` (counter-clockwise from +x).
Vec2 SquareOutline(float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    // Dividing by the larger component pushes the point out to the square's edge: at 45 degrees,
    // (0.707, 0.707) becomes (1, 1). The divisor is at least about 0.707, so it is never zero.
    const float m = std::max(std::fabs(c), std::fabs(s));
    return {c / m, s / m};
}

}  // namespace

void Image::Populate(UiDrawList& list, const UiNode& node) {
    const Color color = DrawColor(node);
    if (color.a <= 0) return;
    const std::uint32_t texture = _gpuTexture != 0 ? list.GpuTexture(_gpuTexture) : list.SpriteTexture(_sprite);
    const Affine2 toScreen = node.ToScreen();
    UiRect r = node.rect;
    UiRect uv{0, 0, 1, 1};
    if (_type == Type::Filled) {
        // Register exposes the field itself, so the amount is clamped here as well before it sizes
        // anything.
        const float amount = Clamp01(_fillAmount);
        if (amount <= 0) return;
        if (_fillMethod == FillMethod::Radial360) {
            // A full circle is the whole rectangle, so it falls through to the single quad at the
            // end.
            if (amount < 1) {
                AddRadial(list, node, texture, color);
                return;
            }
        } else if (_fillMethod == FillMethod::Horizontal) {
            // With width 200 and amount 0.25 the cut is 150. Origin 1 keeps the right end: x moves
            // by 150, u starts at 0.75, and 50 units remain. Other origins keep the left end.
            const float cut = r.width * (1 - amount);
            if (_fillOrigin == 1) r.x += cut, uv.x += 1 - amount;
            r.width -= cut;
            uv.width = amount;
        } else {
            // Any remaining fill method is handled as vertical, where origin 1 keeps the top.
            const float cut = r.height * (1 - amount);
            if (_fillOrigin == 1) r.y += cut, uv.y += 1 - amount;
            r.height -= cut;
            uv.height = amount;
        }
    }
    list.Add(MakeQuad(toScreen, r, uv, texture, color, node.clip));
}

void Image::AddRadial(UiDrawList& list, const UiNode& node, std::uint32_t texture, Color color) const {
    static constexpr float kStartDegrees[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const Affine2 toScreen = node.ToScreen();
    const UiRect& r = node.rect;
    auto place = [&](Vec2 n) {
        // Maps the square from -1..1 to 0..1, and uses the same fractions for the rectangle and
        // the texture so the two stay aligned.
        const Vec2 uv{(n.x + 1) * 0.5f, (n.y + 1) * 0.5f};
        return UiVertex{toScreen.Apply({r.x + uv.x * r.width, r.y + uv.y * r.height}), uv};
    };
    const float direction = _fillClockwise ? -1.0f : 1.0f;
    float angle = kStartDegrees[std::clamp(_fillOrigin, 0, 3)];
    float remaining = Clamp01(_fillAmount) * 360.0f;
    // Steps of 45 degrees from a multiple of 90 end on the square's corners and edge
    // midpoints, so each segment is an exact triangle of the rectangle.
    while (remaining > 1e-4f) {
        // The last step takes what is left: amount 0.3 is 108 degrees, drawn as 45, 45 and 18. The
        // loop's small limit stops rounding leftovers from adding a sliver.
        const float step = std::min(45.0f, remaining);
        const float next = angle + direction * step;
        UiVertex a = place(SquareOutline(angle)), b = place(SquareOutline(next));
        // Going clockwise reverses the two outer points, so swapping them keeps the same winding
        // as the other quads.
        if (_fillClockwise) std::swap(a, b);
        UiQuad q;
        // The list takes quads, so the last corner is repeated to make a triangle.
        q.vertices = {place({0, 0}), a, b, b};
        q.color = color;
        q.texture = texture;
        q.clip = node.clip;
        list.Add(q);
        angle = next;
        remaining -= step;
    }
}

bool Image::SetAnimatedChannel(std::string_view channel, float value) {
    if (channel == "fillAmount") {
        SetFillAmount(value);
        return true;
    }
    // Channels other than the fill go to the shared colour handling, which returns false for an
    // unknown name.
    return SetColorChannel(channel, value);
}

void Image::Register(ComponentRegistry& registry) {
    registry.Register<Image>("Image")
        .Field("color", &Image::_color)
        .Field("raycastTarget", &Image::_raycastTarget)
        .Field("sprite", &Image::_sprite)
        .Field("type", &Image::_type)
        .Field("fillMethod", &Image::_fillMethod)
        .Field("fillOrigin", &Image::_fillOrigin)
        .Field("fillClockwise", &Image::_fillClockwise)
        .Field("fillAmount", &Image::_fillAmount);
}

}  // namespace engine
