#pragma once
// A splat laid around an unburst paint ball near a burst one. It shows at full size with
// the overlay material; set to Clear it takes the clear material and either goes back to
// its pool after a fixed step (no car driving) or first grows from nothing to its size.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "gameplay/paint/Splat.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class ComponentRegistry;
class Material;
class MeshRenderer;
}  // namespace engine

class OverlaySplat final : public Splat {
public:
    enum class State : std::uint8_t { Overlay = 0, Clear = 1 };

    static void Register(engine::ComponentRegistry& registry);

    void SetSplatPool(SplatPool* pool) override;
    void SetDurationAndScale(float duration, engine::Vec3 endScale);
    void SetState(State state);

    State GetState() const { return _state; }
    float Duration() const { return _duration; }
    engine::Vec3 EndScale() const { return _endScale; }
    // Name of the material the splat shows now.
    const std::string& CurrentMaterial() const { return _state == State::Overlay ? _overlayMaterial : _clearMaterial; }

    // The material instances behind the two names, when a renderer draws the splats.
    void SetMaterials(std::shared_ptr<engine::Material> overlay, std::shared_ptr<engine::Material> clear);

    std::string _overlayMaterial = "OverlaySplat";
    std::string _clearMaterial = "ClearSplat";

private:
    void LookUpRenderer();
    void ApplyMaterial();

    State _state = State::Overlay;
    engine::Handle<engine::MeshRenderer> _renderer;
    bool _rendererLookedUp = false;
    std::shared_ptr<engine::Material> _overlayInstance;
    std::shared_ptr<engine::Material> _clearInstance;
    engine::Vec3 _endScale{};
    float _duration = 0;
};
