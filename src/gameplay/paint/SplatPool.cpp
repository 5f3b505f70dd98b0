/*
 * Keeps idle splats in one list and moving ones in another, and drives the moving ones from two
 * endless routines. A splat is created idle, leaves through RemoveSplat, is registered by Track
 * when it starts to move, and comes back through AddSplat once its return is due. A splat waiting
 * to return stays in _moving until the return routine finds it still and drops it.
 */
#include "gameplay/paint/SplatPool.h"

#include "engine/core/SpareBuffers.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "gameplay/paint/Splat.h"

#include <algorithm>

void SplatPool::Register(engine::ComponentRegistry& registry) {
    registry.Register<SplatPool>("SplatPool")
        .Field("_splatTemplate", &SplatPool::_splatTemplate)
        .Field("_numberOfPreCachedSplats", &SplatPool::_numberOfPreCachedSplats);
}

SplatPool::SplatPool() {
    Buffers spare = engine::SpareBuffers<Buffers>::Take();
    _splats = std::move(spare.splats);
    _moving = std::move(spare.moving);
}

SplatPool::~SplatPool() {
    _splats.clear();
    _moving.clear();
    engine::SpareBuffers<Buffers>::Keep({std::move(_splats), std::move(_moving)});
}

void SplatPool::OnFirstTick() {
    const auto count = static_cast<std::size_t>(std::max<std::int32_t>(_numberOfPreCachedSplats, 0));
    // Splats made by a GetSplat call before the first tick come on top of the pre-created ones:
    // one early splat and a count of 100 make 101.
    _splats.reserve(_splats.size() + count);
    _moving.reserve(_splats.capacity());
    for (std::size_t i = 0; i < count; ++i) CreateSplat();
}

// Deactivating the pool ends its routines; moving splats go on once it is back.
void SplatPool::OnEnable() {
    if (!_moving.empty()) EnsureRoutines();
}

Splat* SplatPool::GetSplat() {
    if (_splats.empty()) CreateSplat();
    // Checked again because CreateSplat adds nothing when the template fails.
    if (_splats.empty()) return nullptr;
    return _splats.back().Get();
}

void SplatPool::RemoveSplat(Splat& splat) {
    splat.GetObject().SetActive(true);
    // The splat handed out is the last idle one, so search from the back.
    const auto it = std::find(_splats.rbegin(), _splats.rend(), engine::Handle<Splat>(&splat));
    // Converts the reverse iterator to a forward one on the same element: for A, B, C with C found
    // first, next(it).base() points at C. A splat that is not idle is left alone.
    if (it != _splats.rend()) _splats.erase(std::next(it).base());
}

// Does not look for duplicates, so a splat must be out of the list when it is added. ReturnIfDue
// keeps to this by going Still before it calls here.
void SplatPool::AddSplat(Splat& splat) {
    splat.GetObject().SetActive(false);
    _splats.emplace_back(&splat);
}

void SplatPool::Track(Splat& splat) {
    EnsureRoutines();
    const engine::Handle<Splat> handle(&splat);
    // A splat is tracked when its growth starts and again when its return starts; a second entry
    // would step it twice per frame.
    if (std::find(_moving.begin(), _moving.end(), handle) == _moving.end()) _moving.push_back(handle);
}

void SplatPool::CreateSplat() {
    engine::Object* object = GetEngine().Templates().Instantiate(_splatTemplate, &GetObject());
    Splat* splat = object ? object->GetComponent<Splat>() : nullptr;
    if (!splat) {
        if (object) GetEngine().DestroyImmediate(*object);
        if (!_toldBadTemplate) {
            _toldBadTemplate = true;
            engine::LogError("[SplatPool | GetSplat] '{}' makes no Splat; this pool hands out none", _splatTemplate.path);
        }
        return;
    }
    ++_createdCount;
    // Room for every splat made, so handing them back later never grows the lists.
    const std::size_t created = _createdCount;
    // Doubling keeps reallocation rare: with room for 100, the 101st splat reserves max(101, 200)
    // = 200 places.
    if (_splats.capacity() < created) _splats.reserve(std::max(created, 2 * _splats.capacity()));
    if (_moving.capacity() < created) _moving.reserve(_splats.capacity());
    splat->SetSplatPool(this);
    AddSplat(*splat);
}

// Each routine is checked by itself, so repeated calls start no second copy, which would make
// splats grow at double speed.
void SplatPool::EnsureRoutines() {
    engine::Engine& engine = GetEngine();
    if (!engine.IsRoutineRunning(_growRoutine)) _growRoutine = StartRoutine(StepGrowingSplats());
    if (!engine.IsRoutineRunning(_returnRoutine)) _returnRoutine = StartRoutine(ReturnDueSplats());
}

engine::Routine SplatPool::StepGrowingSplats() {
    for (;;) {
        co_await engine::EndOfFrame{};
        // Index loop: a step may return a splat, which never changes this list.
        for (std::size_t i = 0; i < _moving.size(); ++i)
            if (Splat* splat = _moving[i].Get(); splat && splat->Motion().phase == SplatMotion::Phase::Growing)
                splat->StepGrowth();
    }
}

// A splat that finished growing at fixed-step count 50 is returned once the count reads 51.
engine::Routine SplatPool::ReturnDueSplats() {
    for (;;) {
        co_await engine::NextFixedStep{};
        for (std::size_t i = 0; i < _moving.size(); ++i)
            if (Splat* splat = _moving[i].Get()) splat->ReturnIfDue();
        // Still splats (and destroyed ones) leave the list; erasing in place keeps its capacity.
        std::erase_if(_moving, [](const engine::Handle<Splat>& h) { return !h || !h->IsMoving(); });
    }
}
