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
#include "gameplay/level/SharedRandom.h"

ColorManager::ColorManager() : _generalRandom(std::random_device{}()) {}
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

void ColorManager::OnLevelCreated(CallbackData*) {
    const ProgressDataStore* progress = PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>();
    if (progress && progress->CurrentLevelAttempts() >= 1 && sProgressBarColor.a > 0.1f) return;
    if (_colorProfiles.empty()) {
        // Nothing to draw from: keep the colours (and take no draw, there being no range).
        engine::LogWarning("[ColorManager | OnLevelCreated] No colour profiles configured; keeping the current colours");
        return;
    }
    const auto count = static_cast<std::int32_t>(_colorProfiles.size());
    const std::int32_t index = _useSeededRandomProfiles
                                   ? Vantorel::SharedRandom::Instance().GetRandomInt(0, count)
                                   : std::uniform_int_distribution<std::int32_t>(0, count - 1)(_generalRandom);
    _lastProfileIndex = index;
    ApplyProfile(_colorProfiles[static_cast<std::size_t>(index)]);
}

void ColorManager::ApplyProfile(const ColorProfile& profile) {
    ColorTarget* target = _colorTarget;
    if (!target) {
        if (!_rendererTarget) _rendererTarget = std::make_unique<RendererColorTarget>(GetEngine());
        target = _rendererTarget.get();
    }
    target->SetMaterialColor(_paintBallMaterial, "_Color", profile.paintBallColor);
    target->SetMaterialColor(_splatMaskMaterial, "_SplatColor", profile.splatColor);
    if (engine::Object* system = _splatHitParticleSystem.Get())
        target->SetParticleStartColor(*system, profile.splatHitParticleColor);
    sProgressBarColor = profile.progressBarColor;
}
