#pragma once
// A coloured, optionally textured rectangle. The sprite is a texture path under the asset
// root that the renderer resolves; without one the image is a plain colour.
//
// Filled images show only `fillAmount` (0..1) of themselves: horizontally from the left
// (origin 0) or the right (1), vertically from the bottom (0) or the top (1), or as a
// radial sweep about the centre starting at the bottom (0), right (1), top (2) or left (3).
#include "engine/core/Animatable.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <string>

namespace engine {

class Image : public Graphic, public Animatable {
public:
    enum class Type : std::int32_t { Simple = 0, Filled = 1 };
    enum class FillMethod : std::int32_t { Horizontal = 0, Vertical = 1, Radial360 = 2 };

    Image() : Graphic(true) {}

    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string spritePath) { sprite_ = std::move(spritePath); }
    Type ImageType() const { return type_; }
    void SetImageType(Type type) { type_ = type; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

    void Populate(UiDrawList& list, const UiNode& node) override;

    // "color.r/g/b/a", "fillAmount"
    bool SetAnimatedChannel(std::string_view channel, float value) override;

    static void Register(ComponentRegistry& registry);

private:
    void AddRadial(UiDrawList& list, const UiNode& node, std::uint32_t texture, Color color) const;

    std::string sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1;
};

}  // namespace engine
