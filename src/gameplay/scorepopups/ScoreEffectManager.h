#pragma once
// Shows each scoring step's points above the balls that burst in it, with labels from a
// pool made before the first tick: a pop-up allocates nothing unless the pool must grow.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Templates.h"

#include <cstdint>
#include <vector>

class ScoreEffect;

class ScoreEffectManager final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    void PlayScoreEffect(engine::Vec3 position, std::int32_t score);

    // The last idle label, left in the pool; one more is made when the pool is empty.
    // nullptr (logged) when no label can be made.
    ScoreEffect* GetFromPool();
    // Activates the label and takes it out of the pool.
    void RemoveFromPool(ScoreEffect& effect);
    // Deactivates the label and puts it back.
    void AddToPool(ScoreEffect& effect);

    // The object carrying the camera follow component, looked up once for all labels.
    engine::Object* MainCamera();

    std::size_t IdleCount() const { return _effectPool.size(); }
    std::int32_t CreatedCount() const { return _createdCount; }

    engine::TemplateRef _scoreEffectTemplate;
    std::int32_t _numberOfPreCachedEffects = 10;
    engine::Vec3 _effectPositionOffset{0, 3.5f, 0};

protected:
    void OnFirstTick() override;

private:
    ScoreEffect* CreateEffect();

    std::vector<engine::Handle<ScoreEffect>> _effectPool;
    engine::Handle<engine::Object> _mainCamera;
    bool _searchedWithoutCamera = false;
    std::size_t _objectsAtMiss = 0;
    std::int32_t _createdCount = 0;
    bool _cannotCreate = false;
};
