/*
 * Draws the wipe in a fragment shader that compares each pixel's distance from the origin with a
 * radius that grows with "_FadeTime". OnFirstTick sends the values that stay fixed and OnFrame
 * sends the current _range. Both do nothing while there is no material.
 */
#include "ui/widgets/IrisWipeEffect.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/render/Material.h"
#include "engine/ui/ScreenInfo.h"

#include <string>

namespace {

// The radius reaches the farthest corner at _FadeTime 1, so the open iris shows everything.
constexpr std::string_view kIrisWipeFragment = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _Aspect;
uniform vec4 _Origin;
uniform vec4 _Clear;
uniform float _FadeTime;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 stretch = vec2(1.0, _Aspect) / max(_Origin.zw, vec2(0.0001));
    vec2 farthest = max(_Origin.xy, 1.0 - _Origin.xy) * stretch;
    float radius = clamp(_FadeTime, 0.0, 1.0) * length(farthest);
    float away = length((vUv - _Origin.xy) * stretch);
    float edge = 0.004 * length(farthest);
    float inside = 1.0 - smoothstep(radius - edge, radius, away);
    if (_FadeTime >= 1.0) inside = 1.0;
    fragColor = mix(_Clear, texture(_MainTex, vUv), inside);
}
)";

}  // namespace

// At "_FadeTime" 0 the radius is 0 and the soft edge lies below it, so even the centre shows
// "_Clear". From 1 on the shader forces the image, since the soft edge would otherwise tint the
// farthest corner.
std::string_view IrisWipeEffect::Fragment() { return kIrisWipeFragment; }

IrisWipeEffect::IrisWipeEffect() : PostProcessShader(std::string(kShaderName), kIrisWipeFragment) {}

void IrisWipeEffect::Register(engine::ComponentRegistry& registry) {
    registry.Register<IrisWipeEffect>("IrisWipeEffect")
        .Field("_shouldPerformPostProc", &IrisWipeEffect::_shouldPerformPostProc)
        .Field("_range", &IrisWipeEffect::_range)
        .Field("_clearColour", &IrisWipeEffect::_clearColour);
}

// Other channel names are refused and change nothing. The value is stored as given; the shader
// limits it to 0..1 for the radius.
bool IrisWipeEffect::SetAnimatedChannel(std::string_view channel, float value) {
    if (channel != "_range") return false;
    _range = value;
    return true;
}

void IrisWipeEffect::OnFirstTick() {
    engine::Material* material = ShaderMaterial();
    if (!material) return;
    const engine::ScreenInfo& screen = engine::ScreenInfo::Of(GetEngine());
    // On a 16:9 screen this is 0.5625, which brings vertical uv distances to the unit of the
    // horizontal ones and keeps the iris round. It is sent once, as is the clear colour below.
    material->SetFloat("_Aspect", screen.Height() / screen.Width());
    material->SetVector("_Origin", {0.5f, 0.5f, 1, 1});
    material->SetColor("_Clear", _clearColour);
}

void IrisWipeEffect::OnFrame() {
    if (engine::Material* material = ShaderMaterial()) material->SetFloat("_FadeTime", _range);
}
