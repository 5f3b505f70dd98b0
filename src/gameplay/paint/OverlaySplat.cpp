/*
 * Switches a paint splat between its overlay and clear materials and sets it growing or returning
 * once it turns clear. The material instances, duration and end scale are stored beforehand, and
 * the change to clear uses them, so they have to be set before it.
 */
#include "gameplay/paint/OverlaySplat.h"

#include "engine/core/Templates.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/car/DriveSystem.h"
#include "gameplay/paint/SplatPool.h"

void OverlaySplat::Register(engine::ComponentRegistry& registry) {
    registry.Register<OverlaySplat>("OverlaySplat")
        .Field("_overlayMaterial", &OverlaySplat::_overlayMaterial)
        .Field("_clearMaterial", &OverlaySplat::_clearMaterial);
}

void OverlaySplat::SetSplatPool(SplatPool* pool) { _splatPool = pool; }

void OverlaySplat::SetMaterials(std::shared_ptr<engine::Material> overlay, std::shared_ptr<engine::Material> clear) {
    _overlayInstance = std::move(overlay);
    _clearInstance = std::move(clear);
    ApplyMaterial();
}

void OverlaySplat::SetDurationAndScale(float duration, engine::Vec3 endScale) {
    // Without a live pool this step is skipped and the size and duration are still set.
    if (SplatPool* pool = _splatPool.Get()) pool->RemoveSplat(*this);
    GetTransform().SetLocalScale(endScale);
    _duration = duration;
    _endScale = endScale;
}

void OverlaySplat::SetState(State state) {
    LookUpRenderer();
    // Setting Clear a second time therefore does not restart the growth.
    if (state == _state) return;
    _state = state;
    ApplyMaterial();
    if (_state != State::Clear) return;
    // While driving, the splat grows from zero to the stored end scale; otherwise it starts its
    // return at once.
    if (!DriveSystem::IsDriving())
        StartReturn();
    else
        StartGrowth(_duration, engine::Vec3{}, _endScale);
}

void OverlaySplat::LookUpRenderer() {
    if (_rendererLookedUp) return;
    // Set before the lookup, so a missing renderer is remembered too and not searched for again.
    _rendererLookedUp = true;
    _renderer = GetComponent<engine::MeshRenderer>();
}

void OverlaySplat::ApplyMaterial() {
    LookUpRenderer();
    engine::MeshRenderer* renderer = _renderer.Get();
    const std::shared_ptr<engine::Material>& material = _state == State::Overlay ? _overlayInstance : _clearInstance;
    // Without a renderer or a material for this state, nothing changes. SetMaterials calls this
    // again, so materials that arrive after the state still get applied.
    if (renderer && material) renderer->SetMaterial(material);
}
