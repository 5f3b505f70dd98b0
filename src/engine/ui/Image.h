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
#include <string_view>

namespace engine {

class Image : public Graphic, public Animatable {
public:
    enum class Type : std::int32_t { Simple = 0, Filled = 1 };
    enum class FillMethod : std::int32_t { Horizontal = 0, Vertical = 1, Radial360 = 2 };

    // The sprite's string is that of an image that went, when one did: a screen made again
    // names its sprites without allocating.
    Image();
    ~Image() override;

    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string_view spritePath);
    // A GPU texture someone else fills (a video frame) drawn in place of the sprite; 0: the sprite.
    std::uint32_t GpuTexture() const { return _gpuTexture; }
    void SetGpuTexture(std::uint32_t glName) { _gpuTexture = glName; }
    Type ImageType() const { return _type; }
    void SetImageType(Type type) { _type = type; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount) { _fillAmount = Clamp01(amount); }

    void Populate(UiDrawList& list, const UiNode& node) override;

    // "color.r/g/b/a", "fillAmount"
    bool SetAnimatedChannel(std::string_view channel, float value) override;

    static void Register(ComponentRegistry& registry);

private:
    void AddRadial(UiDrawList& list, const UiNode& node, std::uint32_t texture, Color color) const;

    std::string _sprite;
    std::uint32_t _gpuTexture = 0;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1;
};

}  // namespace engine
