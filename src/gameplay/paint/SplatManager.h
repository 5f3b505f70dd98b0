#pragma once
// The level's paint-splat manager. A burst (SpawnSplats) sprays splats from its pools
// around the burst ball, reports the hit for scoring when the motor runs, and rings the
// unburst balls close by with overlay splats, which clear when their own ball bursts.
// The pools are made once, on the first tick or the first burst, whichever comes first.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Templates.h"
#include "gameplay/level/PaintBall.h"
#include "gameplay/paint/SplatHitSink.h"
#include "gameplay/paint/SplatRandom.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {
class ComponentRegistry;
class Object;
class Transform;
}  // namespace engine
class ColorManager;
class OverlaySplat;
class Splat;
class SplatPool;

class SplatManager final : public engine::Component {
public:
    // Registers the manager and the components of its templates (SplatPool, Splat, OverlaySplat).
    static void Register(engine::ComponentRegistry& registry);

    // Its lists are those of the manager of a level that went, emptied: the next level's
    // manager sizes them without allocating.
    SplatManager();
    ~SplatManager() override;

    // The level builder's scoring, which hears of every burst with the motor running.
    void SetLevelManager(SplatHitSink* levelManager);
    // Stores the balls and starts one empty overlay list per ball.
    void SetPaintBalls(const std::vector<engine::Handle<PaintBall>>& paintBalls);
    // The level's balls are going: their lists are handed on now, since the next level's
    // manager is made in the same frame, before this one is destroyed. Bursts after this
    // ring no balls.
    void ReleaseBallLists();
    void SpawnSplats(engine::Transform& origin, bool isMotorOn);

    // From a pool chosen uniformly among the active (overlay) pools; nullptr without pools.
    Splat* GetSplat();
    OverlaySplat* GetOverlaySplat();

    // The splat colour of the level's colour profile (white before one is chosen).
    engine::Color SplatColor() const;
    // The splat-hit droplet colour of that profile, none before one is chosen.
    std::optional<engine::Color> SplatHitColor() const;
    // Replays the same bursts (the generator is seeded from the device otherwise).
    void SetRandomSeed(std::uint32_t seed) { _random.Seed(seed); }

    SplatHitSink* GetLevelManager() const { return _levelManager; }
    const std::vector<engine::Handle<PaintBall>>& PaintBalls() const { return _paintBalls; }
    const std::vector<engine::Handle<SplatPool>>& ActiveSplatPools() const { return _activeSplatPools; }
    const std::vector<engine::Handle<SplatPool>>& ActiveOverlaySplatPools() const { return _activeOverlaySplatPools; }
    // The overlay splats around paint ball i (the order of PaintBalls()).
    const std::vector<engine::Handle<OverlaySplat>>& ActiveOverlaySplats(std::size_t i) const;
    int SpawnCount() const { return _spawnCount; }
    int ScoreReportCount() const { return _scoreReportCount; }
    // The hit effect that played last, and all of them.
    engine::Object* SplatHitParticle() const { return _splatHitParticles[_lastHitEffect].Get(); }
    std::span<const engine::Handle<engine::Object>> SplatHitParticles() const { return _splatHitParticles; }
    static constexpr std::size_t kHitEffects = 4;  // bursts in quick succession each get their own

    // --- configuration (defaults as the component's)
    std::vector<engine::TemplateRef> _splatPools;
    std::vector<engine::TemplateRef> _overlaySplatPools;
    std::int32_t _numberOfSplatsPerPaintBall = 30;
    engine::Vec2 _splatSpreadVariance{-0.1f, 0.1f};
    engine::Vec2 _splatSpawnSpeedMinMax{0.4f, 1.0f};
    engine::Vec2 _splatStartScaleMinMax{0.015f, 0.021f};
    engine::Vec2 _splatEndScaleMinMax{0.12f, 0.26f};
    std::int32_t _numberOfOverlaySplatsPerPaintBall = 20;
    engine::Vec2 _overlaySplatSpreadVariance{-0.1f, 0.1f};
    engine::Vec2 _overlaySplatSpawnSpeedMinMax{0.4f, 1.0f};
    engine::Vec2 _overlaySplatEndScaleMinMax{0.12f, 0.26f};
    float _criticalOverlayDistance = 0.5f;
    engine::TemplateRef _splatHitParticleTemplate;

protected:
    void OnFirstTick() override;
    void OnDestroy() override;

private:
    void CreatePools();
    void CreatePoolSet(const std::vector<engine::TemplateRef>& templates, std::vector<engine::Handle<SplatPool>>& into);
    void PlaySplatHit(engine::Vec3 position);
    bool MakeHitEffects();
    void ReportHit(engine::Vec3 position);
    // A random turn about the vertical and a random offset (within `spread`) around `centre`.
    void Place(engine::Transform& splat, engine::Vec3 centre, engine::Vec2 spread);
    void SpraySplats(engine::Vec3 origin, bool isMotorOn);
    void UpdateOverlays(engine::Vec3 origin, const PaintBall* hit);
    void RingWithOverlays(const PaintBall& ball, std::vector<engine::Handle<OverlaySplat>>& list);

    struct BallLists {
        std::vector<engine::Handle<PaintBall>> paintBalls;
        std::vector<std::vector<engine::Handle<OverlaySplat>>> overlays;  // kept empty, not dropped
    };
    struct PoolLists {
        std::vector<engine::Handle<SplatPool>> splatPools, overlayPools;
    };

    SplatHitSink* _levelManager = nullptr;  // the builder outlives every level it builds
    std::vector<engine::Handle<PaintBall>> _paintBalls;
    std::vector<std::vector<engine::Handle<OverlaySplat>>> _activeOverlaySplats;  // lists past the balls stay empty
    std::vector<engine::Handle<SplatPool>> _activeSplatPools;
    std::vector<engine::Handle<SplatPool>> _activeOverlaySplatPools;
    // Made together at the first burst, then moved and replayed in turn: a burst allocates nothing.
    std::array<engine::Handle<engine::Object>, kHitEffects> _splatHitParticles;
    std::size_t _lastHitEffect = 0;
    mutable engine::Handle<ColorManager> _colorManager;
    SplatRandom _random;
    bool _poolsCreated = false;
    bool _ballListsReleased = false;
    bool _toldNoPools = false;
    int _spawnCount = 0;
    int _scoreReportCount = 0;
};
