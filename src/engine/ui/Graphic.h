#pragma once
// Base of what a canvas draws (Image, Text): a colour, a tint set by widgets (a button's
// pressed colour) and whether the pointer can hit it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiNode.h"

#include <string_view>

namespace engine {

class ComponentRegistry;
class UiDrawList;

class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Multiplies the colour; not saved in templates.
    Color Tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    // The colour a quad gets at `node`: colour x tint, alpha x the groups' alpha.
    Color DrawColor(const UiNode& node) const;
    // Appends this graphic's quads for its laid-out `node`.
    virtual void Populate(UiDrawList& list, const UiNode& node) = 0;
    // Whether `canvasPoint` (canvas units) hits it; by default its rectangle.
    virtual bool HitTest(const UiNode& node, Vec2 canvasPoint) const;

protected:
    explicit Graphic(bool raycastTarget) : _raycastTarget(raycastTarget) {}
    // "color.r/g/b/a"
    bool SetColorChannel(std::string_view channel, float value);

    Color _color{};
    bool _raycastTarget = true;

private:
    Color _tint{};
};

}  // namespace engine
