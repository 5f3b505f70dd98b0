#include "gameplay/scorepopups/ScoreEffectManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "gameplay/camera/CameraControl.h"
#include "gameplay/scorepopups/ScoreEffect.h"
#include "util/NumberFormat.h"

#include <algorithm>
#include <string>

void ScoreEffectManager::Register(engine::ComponentRegistry& registry) {
    registry.Register<ScoreEffectManager>("ScoreEffectManager")
        .Field("_scoreEffectTemplate", &ScoreEffectManager::_scoreEffectTemplate)
        .Field("_numberOfPreCachedEffects", &ScoreEffectManager::_numberOfPreCachedEffects)
        .Field("_effectPositionOffset", &ScoreEffectManager::_effectPositionOffset);
}

void ScoreEffectManager::OnFirstTick() {
    const std::int32_t count = std::max<std::int32_t>(_numberOfPreCachedEffects, 0);
    // Room for twice the pre-made labels, so that returns and a few grown labels never
    // reallocate the list during a level.
    _effectPool.reserve(static_cast<std::size_t>(count) * 2);
    for (std::int32_t i = 0; i < count; ++i)
        if (ScoreEffect* effect = CreateEffect()) AddToPool(*effect);
}

ScoreEffect* ScoreEffectManager::CreateEffect() {
    // One failure is reported once; later pop-ups go without, not one log line each.
    if (_cannotCreate) return nullptr;
    if (_scoreEffectTemplate.Empty()) {
        engine::LogError("[ScoreEffectManager | CreateEffect] No _scoreEffectTemplate set; no pop-ups");
        _cannotCreate = true;
        return nullptr;
    }
    engine::Object* object = GetEngine().Templates().Instantiate(_scoreEffectTemplate, &GetObject());
    if (!object) {
        _cannotCreate = true;  // the library logged the file and the problem
        return nullptr;
    }
    ScoreEffect* effect = object->GetComponent<ScoreEffect>();
    if (!effect) {
        engine::LogError("[ScoreEffectManager | CreateEffect] {}: no ScoreEffect on the label", _scoreEffectTemplate.path);
        GetEngine().Destroy(*object);
        _cannotCreate = true;
        return nullptr;
    }
    ++_createdCount;
    return effect;
}

engine::Object* ScoreEffectManager::MainCamera() {
    if (_mainCamera) return _mainCamera.Get();
    // A scene-wide search per pop-up cost a walk over every component. After a miss, look
    // again only once objects came or went: a camera arrives with its own object.
    const std::size_t objects = GetEngine().ObjectCount();
    if (_searchedWithoutCamera && objects == _objectsAtMiss) return nullptr;
    if (CameraControl* camera = GetEngine().FindComponent<CameraControl>()) {
        _mainCamera = &camera->GetObject();
        _searchedWithoutCamera = false;
        return _mainCamera.Get();
    }
    _searchedWithoutCamera = true;
    _objectsAtMiss = objects;
    return nullptr;
}

ScoreEffect* ScoreEffectManager::GetFromPool() {
    // Labels destroyed from outside leave empty handles behind.
    while (!_effectPool.empty() && !_effectPool.back()) _effectPool.pop_back();
    if (_effectPool.empty())
        if (ScoreEffect* effect = CreateEffect()) AddToPool(*effect);
    return _effectPool.empty() ? nullptr : _effectPool.back().Get();
}

void ScoreEffectManager::RemoveFromPool(ScoreEffect& effect) {
    effect.GetObject().SetActive(true);
    const auto it = std::find_if(_effectPool.rbegin(), _effectPool.rend(),
                                 [&](const engine::Handle<ScoreEffect>& h) { return h.Get() == &effect; });
    if (it != _effectPool.rend()) _effectPool.erase(std::next(it).base());
}

void ScoreEffectManager::AddToPool(ScoreEffect& effect) {
    effect.GetObject().SetActive(false);
    // An animation that ends twice must not put the label in the pool twice.
    const bool pooled = std::any_of(_effectPool.begin(), _effectPool.end(),
                                    [&](const engine::Handle<ScoreEffect>& h) { return h.Get() == &effect; });
    if (!pooled) _effectPool.emplace_back(&effect);
}

void ScoreEffectManager::PlayScoreEffect(engine::Vec3 position, std::int32_t score) {
    ScoreEffect* effect = GetFromPool();
    if (!effect) return;
    effect->GetTransform().SetPosition(position + _effectPositionOffset);
    RemoveFromPool(*effect);
    // "+{0}" with the score in "n0"; short enough to stay in the string's own buffer.
    std::string text = util::FormatN0(score);
    text.insert(text.begin(), '+');
    effect->SetText(text);
    effect->SetManager(this);
    effect->Play();
}
