/*
 * Handles a burst in one pass through SpawnSplats: it counts the burst, makes sure the pools
 * exist, reports the hit, replays a hit effect, sprays splats around the spot and then updates the
 * overlays of the balls. Splats come from randomly chosen pools that hand them out still idle;
 * Animate is what takes a sprayed one out. _paintBalls and _activeOverlaySplats are matched by
 * index, so SetPaintBalls has to run before any burst that should ring balls. List storage passes
 * from one manager to the next through SpareBuffers.
 */
#include "gameplay/paint/SplatManager.h"

#include "engine/core/SpareBuffers.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/colors/ColorManager.h"
#include "gameplay/paint/OverlaySplat.h"
#include "gameplay/paint/Splat.h"
#include "gameplay/paint/SplatPool.h"

#include <vector>

namespace {
engine::Vec3 Uniform(float s) { return {s, s, s}; }

// ActiveOverlaySplats returns this by reference for an index out of range, so it must outlive the
// call; a local empty list would dangle.
const std::vector<engine::Handle<OverlaySplat>> kNoOverlays;
}  // namespace

void SplatManager::Register(engine::ComponentRegistry& registry) {
    registry.Register<SplatManager>("SplatManager")
        .Field("_splatPools", &SplatManager::_splatPools)
        .Field("_overlaySplatPools", &SplatManager::_overlaySplatPools)
        .Field("_numberOfSplatsPerPaintBall", &SplatManager::_numberOfSplatsPerPaintBall)
        .Field("_splatSpreadVariance", &SplatManager::_splatSpreadVariance)
        .Field("_splatSpawnSpeedMinMax", &SplatManager::_splatSpawnSpeedMinMax)
        .Field("_splatStartScaleMinMax", &SplatManager::_splatStartScaleMinMax)
        .Field("_splatEndScaleMinMax", &SplatManager::_splatEndScaleMinMax)
        .Field("_numberOfOverlaySplatsPerPaintBall", &SplatManager::_numberOfOverlaySplatsPerPaintBall)
        .Field("_overlaySplatSpreadVariance", &SplatManager::_overlaySplatSpreadVariance)
        .Field("_overlaySplatSpawnSpeedMinMax", &SplatManager::_overlaySplatSpawnSpeedMinMax)
        .Field("_overlaySplatEndScaleMinMax", &SplatManager::_overlaySplatEndScaleMinMax)
        .Field("_criticalOverlayDistance", &SplatManager::_criticalOverlayDistance)
        .Field("_splatHitParticleTemplate", &SplatManager::_splatHitParticleTemplate);
    SplatPool::Register(registry);
    Splat::Register(registry);
    OverlaySplat::Register(registry);
}

SplatManager::SplatManager() {
    // Ball lists and pool lists are separate sets because they are given back at different times:
    // the first can go early through ReleaseBallLists, the second goes only in the destructor.
    BallLists balls = engine::SpareBuffers<BallLists>::Take();
    _paintBalls = std::move(balls.paintBalls);
    _activeOverlaySplats = std::move(balls.overlays);
    PoolLists pools = engine::SpareBuffers<PoolLists>::Take();
    _activeSplatPools = std::move(pools.splatPools);
    _activeOverlaySplatPools = std::move(pools.overlayPools);
}

SplatManager::~SplatManager() {
    ReleaseBallLists();
    // Cleared before the move, so the next owner gets the room but no handles to this level's
    // pools.
    _activeSplatPools.clear();
    _activeOverlaySplatPools.clear();
    engine::SpareBuffers<PoolLists>::Keep({std::move(_activeSplatPools), std::move(_activeOverlaySplatPools)});
}

void SplatManager::ReleaseBallLists() {
    // Once: a second set, kept empty, would be the next manager's and have no room.
    if (_ballListsReleased) return;
    _ballListsReleased = true;
    _paintBalls.clear();
    for (auto& list : _activeOverlaySplats) list.clear();
    // The outer list still holds its emptied inner lists, so their room moves on with it.
    engine::SpareBuffers<BallLists>::Keep({std::move(_paintBalls), std::move(_activeOverlaySplats)});
    // A moved-from vector has unspecified contents, so both are cleared explicitly. With no balls
    // left, UpdateOverlays has nothing to loop over in later bursts.
    _paintBalls.clear();
    _activeOverlaySplats.clear();
}

void SplatManager::SetLevelManager(SplatHitSink* levelManager) { _levelManager = levelManager; }

void SplatManager::SetPaintBalls(const std::vector<engine::Handle<PaintBall>>& paintBalls) {
    _paintBalls = paintBalls;
    // Emptied rather than made again, so lists kept from an earlier level keep their room.
    for (auto& list : _activeOverlaySplats) list.clear();
    // Only ever grows: with 12 lists kept and 8 balls in this level, the last 4 stay, empty, and
    // keep their room.
    if (_activeOverlaySplats.size() < _paintBalls.size()) _activeOverlaySplats.resize(_paintBalls.size());
    // Sized now, so ringing a ball during the level allocates nothing.
    const auto perBall = static_cast<std::size_t>(std::max<std::int32_t>(_numberOfOverlaySplatsPerPaintBall, 0));
    // The count is clamped to 0 first because a negative one cast to size_t would ask for an
    // enormous reserve.
    for (std::size_t i = 0; i < _paintBalls.size(); ++i) _activeOverlaySplats[i].reserve(perBall);
}

const std::vector<engine::Handle<OverlaySplat>>& SplatManager::ActiveOverlaySplats(std::size_t i) const {
    return i < _activeOverlaySplats.size() ? _activeOverlaySplats[i] : kNoOverlays;
}

void SplatManager::OnFirstTick() { CreatePools(); }

void SplatManager::OnDestroy() {
    // The effects have no parent, so they would outlive the level.
    for (const auto& handle : _splatHitParticles)
        if (engine::Object* effect = handle.Get()) GetEngine().Destroy(*effect);
}

void SplatManager::CreatePools() {
    if (_poolsCreated) return;
    // Set before the work and never reset, so templates that failed are not tried again at every
    // burst.
    _poolsCreated = true;
    CreatePoolSet(_splatPools, _activeSplatPools);
    CreatePoolSet(_overlaySplatPools, _activeOverlaySplatPools);
}

void SplatManager::CreatePoolSet(const std::vector<engine::TemplateRef>& templates,
                                 std::vector<engine::Handle<SplatPool>>& into) {
    into.reserve(templates.size());
    for (const engine::TemplateRef& ref : templates) {
        engine::Object* object = GetEngine().Templates().Instantiate(ref, &GetObject());
        SplatPool* pool = object ? object->GetComponent<SplatPool>() : nullptr;
        if (!pool) {
            if (object) GetEngine().DestroyImmediate(*object);
            engine::LogError("[SplatManager | CreatePools] '{}' is not a SplatPool; skipped", ref.path);
            continue;
        }
        // A template listed twice gives two pools and so twice the chance of being picked: with A,
        // A, B, an A pool is chosen two times in three.
        into.emplace_back(pool);
    }
}

// The splat is still in its pool's idle list, so a second call before Animate can return the same
// one. If the chosen pool is gone the result is nullptr; the other pools are not tried.
Splat* SplatManager::GetSplat() {
    if (_activeSplatPools.empty()) return nullptr;
    SplatPool* pool = _activeSplatPools[_random.Index(_activeSplatPools.size())].Get();
    return pool ? pool->GetSplat() : nullptr;
}

OverlaySplat* SplatManager::GetOverlaySplat() {
    if (_activeOverlaySplatPools.empty()) return nullptr;
    SplatPool* pool = _activeOverlaySplatPools[_random.Index(_activeOverlaySplatPools.size())].Get();
    // The cast gives nullptr when an overlay pool's template makes a plain Splat, and that ends
    // the ring being laid.
    return pool ? dynamic_cast<OverlaySplat*>(pool->GetSplat()) : nullptr;
}

engine::Color SplatManager::SplatColor() const {
    // Looked up on first use and again whenever the handle is empty, so a colour manager that
    // appears later is still found.
    if (!_colorManager) _colorManager = GetEngine().FindComponent<ColorManager>();
    const ColorManager* colors = _colorManager.Get();
    if (!colors) return {};
    const std::int32_t index = colors->LastProfileIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= colors->_colorProfiles.size()) return {};
    return colors->_colorProfiles[static_cast<std::size_t>(index)].splatColor;
}

// Same lookup as SplatColor, but a missing profile stays distinct from a colour, so PlaySplatHit
// can leave the effect's start colour as it is.
std::optional<engine::Color> SplatManager::SplatHitColor() const {
    if (!_colorManager) _colorManager = GetEngine().FindComponent<ColorManager>();
    const ColorManager* colors = _colorManager.Get();
    if (!colors) return std::nullopt;
    const std::int32_t index = colors->LastProfileIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= colors->_colorProfiles.size()) return std::nullopt;
    return colors->_colorProfiles[static_cast<std::size_t>(index)].splatHitParticleColor;
}

void SplatManager::SpawnSplats(engine::Transform& origin, bool isMotorOn) {
    ++_spawnCount;
    CreatePools();
    if (!_toldNoPools && _activeSplatPools.empty()) {
        _toldNoPools = true;
        engine::LogWarning("[SplatManager | SpawnSplats] No splat pools; bursts leave no paint");
    }
    // Null when the origin's object has no PaintBall. UpdateOverlays then clears no ring and
    // treats every live ball as a neighbour.
    const PaintBall* hit = origin.GetObject().GetComponent<PaintBall>();
    const engine::Vec3 position = origin.Position();
    if (_levelManager && isMotorOn) ReportHit(position);
    if (!_splatHitParticleTemplate.Empty()) PlaySplatHit(position);
    SpraySplats(position, isMotorOn);
    UpdateOverlays(position, hit);
}

// Needs a non-null _levelManager; SpawnSplats checks it before calling.
void SplatManager::ReportHit(engine::Vec3 position) {
    ++_scoreReportCount;
    _levelManager->IncreaseScore(position);
}

bool SplatManager::MakeHitEffects() {
    // The first handle stands for the whole set, since the loop below fills the array from the
    // front.
    if (_splatHitParticles.front()) return true;
    for (auto& handle : _splatHitParticles) {
        handle = GetEngine().Templates().Instantiate(_splatHitParticleTemplate);
        if (!handle) {
            engine::LogError("[SplatManager | SpawnSplats] Hit effect '{}' failed to load; bursts go without it",
                             _splatHitParticleTemplate.path);
            // With the template emptied, SpawnSplats skips the effect from now on, so the error is
            // not logged at every burst. Effects made before the failure stay in the array for
            // OnDestroy.
            _splatHitParticleTemplate = {};
            return false;
        }
    }
    return true;
}

void SplatManager::PlaySplatHit(engine::Vec3 position) {
    // A few effects taken in turn: their particles live in world space, so a new burst leaves
    // the last ones flying, and a quick run of bursts does not fill one effect's pool.
    if (!MakeHitEffects()) return;
    // Advances before use: starting from 0, bursts play effects 1, 2, 3, 0, and the fifth burst
    // takes 1 again.
    _lastHitEffect = (_lastHitEffect + 1) % kHitEffects;
    engine::Object* next = _splatHitParticles[_lastHitEffect].Get();
    if (!next) return;
    engine::Object& effect = *next;
    effect.GetTransform().SetPosition(position);
    // The effect is made from its template after the profile was chosen, so it takes the
    // level's droplet colour here rather than from the colour manager.
    auto* particles = effect.GetComponentInChildren<engine::ParticleSystem>();
    if (!particles) return;
    if (const std::optional<engine::Color> color = SplatHitColor()) particles->SetStartColor(*color);
    particles->Play();
}

// The offsets on x and z are drawn independently, so splats fill a rectangle rather than a disc.
// The order of the draws matters for replay: changing it changes what a given seed lays down.
void SplatManager::Place(engine::Transform& splat, engine::Vec3 centre, engine::Vec2 spread) {
    const float dx = _random.Range(-spread.x, spread.x);
    const float dz = _random.Range(-spread.y, spread.y);
    splat.SetEulerAngles({0, _random.Range(0, 360), 0});
    // The splat keeps its own height, so a burst high above the surface does not lift its paint.
    splat.SetPosition({centre.x + dx, splat.Position().y, centre.z + dz});
}

void SplatManager::SpraySplats(engine::Vec3 origin, bool isMotorOn) {
    for (std::int32_t i = 0; i < _numberOfSplatsPerPaintBall; ++i) {
        Splat* splat = GetSplat();
        // No splat ends the whole spray rather than this one turn, even if another pool could
        // still supply one.
        if (!splat) return;
        Place(splat->GetTransform(), origin, _splatSpreadVariance);
        if (isMotorOn) {
            const float duration = _random.Range(_splatSpawnSpeedMinMax.x, _splatSpawnSpeedMinMax.y);
            const float start = _random.Range(_splatStartScaleMinMax.x, _splatStartScaleMinMax.y);
            const float end = _random.Range(_splatEndScaleMinMax.x, _splatEndScaleMinMax.y);
            splat->Animate(duration, Uniform(start), Uniform(end));
        } else {
            // Full size from the start.
            const float end = _random.Range(_splatEndScaleMinMax.x, _splatEndScaleMinMax.y);
            const float duration = _random.Range(_splatSpawnSpeedMinMax.x, _splatSpawnSpeedMinMax.y);
            // Start and end are equal, so the interpolation gives the same size throughout. The
            // duration still counts: it sets how long the splat shows before it starts its return
            // to the pool.
            splat->Animate(duration, Uniform(end), Uniform(end));
        }
    }
}

// Compares every ball with the burst: the ball that was hit has its overlays set to Clear, while a
// close, active ball without overlays gets a ring. A ball that is gone is skipped but keeps its
// index, so the pairing with the lists holds.
void SplatManager::UpdateOverlays(engine::Vec3 origin, const PaintBall* hit) {
    for (std::size_t i = 0; i < _paintBalls.size() && i < _activeOverlaySplats.size(); ++i) {
        const PaintBall* ball = _paintBalls[i].Get();
        if (!ball) continue;
        std::vector<engine::Handle<OverlaySplat>>& list = _activeOverlaySplats[i];
        if (ball == hit) {
            for (const auto& overlay : list)
                if (OverlaySplat* o = overlay.Get()) o->SetState(OverlaySplat::State::Clear);
            // Forgets the overlays once told to clear, so a later burst cannot change them through
            // this list after their pool has reused them.
            list.clear();
            continue;
        }
        // A non-empty list means the ball is already ringed, so several bursts nearby do not stack
        // overlays on it.
        if (!list.empty() || !ball->GetObject().ActiveInHierarchy()) continue;
        // The distance includes height, and the limit is inclusive: at the default 0.5, a ball
        // exactly 0.5 away is ringed.
        if (engine::Length(ball->GetTransform().Position() - origin) > _criticalOverlayDistance) continue;
        RingWithOverlays(*ball, list);
    }
}

// Running out of overlays leaves a partial ring, which is not topped up later because its list is
// no longer empty. If none could be placed, the next close burst tries again.
void SplatManager::RingWithOverlays(const PaintBall& ball, std::vector<engine::Handle<OverlaySplat>>& list) {
    const engine::Vec3 centre = ball.GetTransform().Position();
    for (std::int32_t i = 0; i < _numberOfOverlaySplatsPerPaintBall; ++i) {
        OverlaySplat* overlay = GetOverlaySplat();
        if (!overlay) return;
        Place(overlay->GetTransform(), centre, _overlaySplatSpreadVariance);
        // A reused overlay may still be in the Clear state from an earlier burst, so the state is
        // set each time.
        overlay->SetState(OverlaySplat::State::Overlay);
        const float duration = _random.Range(_overlaySplatSpawnSpeedMinMax.x, _overlaySplatSpawnSpeedMinMax.y);
        const float end = _random.Range(_overlaySplatEndScaleMinMax.x, _overlaySplatEndScaleMinMax.y);
        overlay->SetDurationAndScale(duration, Uniform(end));
        list.emplace_back(overlay);
    }
}
