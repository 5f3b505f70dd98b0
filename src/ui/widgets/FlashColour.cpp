/*
 * Blends an object's colour to the flash colour and back in a routine that advances once a frame.
 * OnCreate starts it with the configured time and ShowFlash starts it over. _defaultColour holds
 * the colour found at the start while a flash is under way, so a restart knows what to put back.
 */
#include "ui/widgets/FlashColour.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"

#include <memory>

void FlashColour::Register(engine::ComponentRegistry& registry) {
    registry.Register<FlashColour>("FlashColour")
        .Field("_time", &FlashColour::_time)
        .Field("_flashColour", &FlashColour::_flashColour);
}

// The only read of _time: an Init after this point does not change the length of the flash already
// started.
void FlashColour::OnCreate() { ShowFlash(_time); }

void FlashColour::Init(float time, engine::Color colour) {
    _time = time;
    _flashColour = colour;
}

void FlashColour::ShowFlash(float time) {
    if (GetEngine().IsRoutineRunning(_flash)) {
        StopRoutine(_flash);
        // Put the starting colour back before the new routine samples it, or a half-blended colour
        // would become its base and the one it ends on.
        if (_defaultColour) SetColour(*_defaultColour);
    }
    _flash = StartRoutine(Flash(time));
}

std::optional<engine::Color> FlashColour::CurrentColour() const {
    // Looks in the same order as SetColour, so the colour read is the one later written.
    if (const auto* graphic = GetComponent<engine::Graphic>()) return graphic->GetColor();
    if (const auto* renderer = GetComponent<engine::MeshRenderer>(); renderer && renderer->GetMaterial())
        return renderer->GetMaterial()->MainColor();
    return std::nullopt;
}

void FlashColour::SetColour(engine::Color colour) {
    if (auto* graphic = GetComponent<engine::Graphic>()) {
        graphic->SetColor(colour);
        return;
    }
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->GetMaterial()) return;
    // The flag limits the copying to the first write; later frames colour the same copy.
    if (!_ownMaterial) {
        renderer->SetMaterial(std::make_shared<engine::Material>(*renderer->GetMaterial()));
        _ownMaterial = true;
    }
    renderer->GetMaterial()->SetMainColor(colour);
}

engine::Routine FlashColour::Flash(float time) {
    _defaultColour = CurrentColour();
    const engine::Color from = _defaultColour.value_or(engine::Color{});
    const float half = time / 2;
    const engine::Time& clock = GetEngine().GetTime();
    // _flashColour is read every frame: an Init during the flash changes its colour.
    for (float tick = 0; tick < 1;) {
        // With a time of 0.25, half is 0.125 and a frame of 0.05 s adds 0.4: tick goes 0.4, 0.8,
        // 1.2, and the clamp ends the blend exactly on the target. A time of zero or less takes
        // one frame each way.
        tick += half > 0 ? clock.DeltaTime() / half : 1;
        SetColour(engine::Lerp(from, _flashColour, engine::Clamp01(tick)));
        co_await engine::EndOfFrame{};
    }
    for (float tick = 0; tick < 1;) {
        tick += half > 0 ? clock.DeltaTime() / half : 1;
        SetColour(engine::Lerp(_flashColour, from, engine::Clamp01(tick)));
        co_await engine::EndOfFrame{};
    }
    _defaultColour.reset();
    GetEngine().Destroy(*this);
}
