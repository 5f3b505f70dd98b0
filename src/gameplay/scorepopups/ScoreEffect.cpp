#include "gameplay/scorepopups/ScoreEffect.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Text.h"
#include "gameplay/camera/CameraControl.h"
#include "gameplay/level/StartPlacement.h"
#include "gameplay/scorepopups/ScoreEffectManager.h"

void ScoreEffect::Register(engine::ComponentRegistry& registry) {
    registry.Register<ScoreEffect>("ScoreEffect")
        .Field("_animationClipName", &ScoreEffect::_animationClipName)
        .Field("_label", &ScoreEffect::_label)
        .Field("_animator", &ScoreEffect::_animator)
        .Method("AnimationComplete", &ScoreEffect::AnimationComplete);
}

void ScoreEffect::FindAnimatorAndCamera() {
    if (!_animator) _animator = GetComponent<engine::Animator>();
    if (_camera) return;
    // The main camera carries the follow component; it outlives every level. The manager
    // looks it up once for all its labels; a label without one looks for it itself.
    if (ScoreEffectManager* manager = _scoreEffectManager.Get()) {
        if (engine::Object* camera = manager->MainCamera()) _camera = camera;
    } else if (CameraControl* camera = GetEngine().FindComponent<CameraControl>()) {
        _camera = &camera->GetObject();
    }
}

void ScoreEffect::OnFirstTick() { FindAnimatorAndCamera(); }

void ScoreEffect::OnFrame() {
    const engine::Object* camera = _camera.Get();
    if (!camera) return;
    engine::Transform& self = GetTransform();
    self.SetRotation(LookRotation(camera->GetTransform().Position() - self.Position()));
}

void ScoreEffect::SetManager(ScoreEffectManager* manager) {
    _scoreEffectManager = manager;
    FindAnimatorAndCamera();
}

void ScoreEffect::SetText(std::string_view text) {
    if (engine::Text* label = _label.Get()) label->SetText(text);
}

std::string_view ScoreEffect::LabelText() const {
    const engine::Text* label = _label.Get();
    return label ? std::string_view(label->GetText()) : std::string_view();
}

void ScoreEffect::Play() {
    if (engine::Animator* animator = _animator.Get()) {
        animator->Play(_animationClipName);
        return;
    }
    // Without an animation nothing would ever return the label: hand it back at once.
    engine::LogWarning("[ScoreEffect | Play] {} has no Animator; the pop-up is not shown", GetObject().Name());
    AnimationComplete();
}

void ScoreEffect::AnimationComplete() {
    if (ScoreEffectManager* manager = _scoreEffectManager.Get())
        manager->AddToPool(*this);
    else
        GetObject().SetActive(false);
}
