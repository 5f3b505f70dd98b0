/*
 * Listens for the level-created event and applies one colour profile to the materials, the burst
 * particles and the progress bar. Profiles are gathered on creation and the subscription is made
 * on the first tick. The index must be set through SetLevelProfile before the event arrives, as
 * the handler takes it from there. The progress-bar colour is static and doubles as the sign that
 * a profile has been shown.
 */
#include "gameplay/colors/ColorManager.h"

#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/colors/ColorProfileEntry.h"
#include "gameplay/colors/ColorTarget.h"
#include "gameplay/colors/RendererColorTarget.h"

#include <utility>

ColorManager::ColorManager() = default;
// Defined here, where ColorTarget is a complete type, because the unique_ptr member has to delete
// one.
ColorManager::~ColorManager() = default;

void ColorManager::Register(engine::ComponentRegistry& registry) {
    registry.Register<ColorManager>("ColorManager")
        .Field("_paintBallMaterial", &ColorManager::_paintBallMaterial)
        .Field("_splatMaskMaterial", &ColorManager::_splatMaskMaterial)
        .Field("_splatHitParticleSystem", &ColorManager::_splatHitParticleSystem)
        .Field("_colorProfileEntries", &ColorManager::_colorProfileEntries)
        .Field("_useSeededRandomProfiles", &ColorManager::_useSeededRandomProfiles);
}

void ColorManager::OnCreate() {
    // Appends after profiles already in the list and skips empty handles, so an index counts the
    // resolved entries, not the template's slots.
    for (const auto& entry : _colorProfileEntries)
        if (const ColorProfileEntry* e = entry.Get()) _colorProfiles.push_back(e->Profile());
}

void ColorManager::OnFirstTick() {
    GameEventService* const events = Vantorel::GetService<GameEventService>();
    if (!events) {
        engine::LogError("[ColorManager | Start] No GameEventService registered; colours will not follow the levels");
        return;
    }
    _levelCreated = events->OnLevelCreated.Subscribe<&ColorManager::OnLevelCreated>(this);
}

void ColorManager::OnDestroy() { _levelCreated.Reset(); }

bool ColorManager::KeepsCurrentColors() const {
    const ProgressDataStore* progress = PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>();
    // The bar's alpha starts at 0, so the first build takes a profile even when the stored
    // attempts are already 1 or more.
    return progress && progress->CurrentLevelAttempts() >= 1 && sProgressBarColor.a > 0.1f;
}

void ColorManager::OnLevelCreated(CallbackData*) {
    // Returning here leaves a planned index in place for a later event.
    if (KeepsCurrentColors()) return;
    if (_colorProfiles.empty()) {
        // Nothing to draw from: keep the colours (and take no draw, there being no range).
        engine::LogWarning("[ColorManager | OnLevelCreated] No colour profiles configured; keeping the current colours");
        return;
    }
    // Emptied before it is checked, so an index serves one event at most, even when it is out of
    // range.
    const std::optional<std::int32_t> index = std::exchange(_levelProfile, std::nullopt);
    // The negative test has to come before the cast, which would turn -1 into a huge unsigned
    // value.
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= _colorProfiles.size()) {
        engine::LogWarning("[ColorManager | OnLevelCreated] No profile was planned for this level; keeping the current colours");
        return;
    }
    _lastProfileIndex = *index;
    ApplyProfile(_colorProfiles[static_cast<std::size_t>(*index)]);
}

void ColorManager::ApplyProfile(const ColorProfile& profile) {
    ColorTarget* target = _colorTarget;
    if (!target) {
        // Built on first need and kept; a target set later still takes precedence at the next
        // profile.
        if (!_rendererTarget) _rendererTarget = std::make_unique<RendererColorTarget>(GetEngine());
        target = _rendererTarget.get();
    }
    target->SetMaterialColor(_paintBallMaterial, "_Color", profile.paintBallColor);
    target->SetMaterialColor(_splatMaskMaterial, "_SplatColor", profile.splatColor);
    if (engine::Object* system = _splatHitParticleSystem.Get())
        target->SetParticleStartColor(*system, profile.splatHitParticleColor);
    sProgressBarColor = profile.progressBarColor;
}
