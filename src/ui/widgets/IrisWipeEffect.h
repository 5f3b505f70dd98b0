#pragma once
// A circular wipe over its camera's image: inside a circle about "_Origin" the image shows,
// outside it "_Clear". `_range` (0 closed .. 1 fully open, animated by templates) drives
// "_FadeTime" every frame.
#include "device/PostProcessShader.h"
#include "engine/core/Animatable.h"
#include "engine/core/Math.h"

#include <string_view>

namespace engine {
class ComponentRegistry;
}

class IrisWipeEffect final : public PostProcessShader, public engine::Animatable {
public:
    static constexpr std::string_view kShaderName = "IrisWipe";
    // Reads "_Aspect" (height / width), "_Origin" (centre in uv, then the iris's x and y
    // stretch), "_Clear" and "_FadeTime".
    static std::string_view Fragment();

    IrisWipeEffect();

    static void Register(engine::ComponentRegistry& registry);

    // "_range"
    bool SetAnimatedChannel(std::string_view channel, float value) override;
    // Fully open, the wipe shows the image as it is: no copy needed.
    bool NeedsImage() const override { return _range < 1 && PostProcessShader::NeedsImage(); }

    // Configuration (template data).
    float _range = 1;
    engine::Color _clearColour{0, 0, 0, 1};

protected:
    void OnFirstTick() override;
    void OnFrame() override;
};
