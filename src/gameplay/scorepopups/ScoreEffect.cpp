#include "gameplay/scorepopups/ScoreEffect.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Matrix.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInfo.h"
#include "engine/ui/Text.h"
#include "gameplay/camera/CameraControl.h"
#include "gameplay/level/StartPlacement.h"
#include "gameplay/scorepopups/ScoreEffectManager.h"

void ScoreEffect::Register(engine::ComponentRegistry& registry) {
    registry.Register<ScoreEffect>("ScoreEffect")
        .Field("_animationClipName", &ScoreEffect::_animationClipName)
        .Field("_label", &ScoreEffect::_label)
        .Field("_animator", &ScoreEffect::_animator)
        .Field("_anchor", &ScoreEffect::_anchor)
        .Field("_outlines", &ScoreEffect::_outlines)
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

// After the camera has followed the car this frame, so the label keeps to its burst.
void ScoreEffect::OnLateFrame() { FollowOnScreen(); }

void ScoreEffect::FollowOnScreen() {
    engine::RectTransform* anchor = _anchor.Get();
    const engine::Object* cameraObject = _camera.Get();
    const engine::Camera* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    if (!anchor || !camera) return;
    const engine::Vec2 pixels = engine::ScreenInfo::Of(GetEngine()).PixelSize();
    if (!(pixels.x > 0) || !(pixels.y > 0)) return;
    const engine::Vec3 world = GetTransform().Position();
    // Behind the camera a projection mirrors the point onto the screen: park the label off it.
    if (engine::TransformPoint(camera->View(), world).z >= 0) {
        anchor->SetAnchoredPosition({0, -100000});
        return;
    }
    const engine::Vec3 ndc = engine::TransformPoint(camera->ProjectionMatrix(pixels.x / pixels.y) * camera->View(), world);
    float scale = 1.0f;
    for (const engine::Object* o = &anchor->GetObject(); o; o = o->Parent())
        if (const engine::Canvas* canvas = o->GetComponent<engine::Canvas>()) {
            scale = canvas->ScaleFactor();
            break;
        }
    anchor->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    anchor->SetAnchoredPosition({ndc.x * 0.5f * pixels.x / scale, ndc.y * 0.5f * pixels.y / scale});
}

void ScoreEffect::SetManager(ScoreEffectManager* manager) {
    _scoreEffectManager = manager;
    FindAnimatorAndCamera();
}

void ScoreEffect::SetText(std::string_view text) {
    if (engine::Text* label = _label.Get()) label->SetText(text);
    for (const auto& outline : _outlines)
        if (engine::Text* copy = outline.Get()) copy->SetText(text);
}

std::string_view ScoreEffect::LabelText() const {
    const engine::Text* label = _label.Get();
    return label ? std::string_view(label->GetText()) : std::string_view();
}

void ScoreEffect::Play() {
    FollowOnScreen();  // from its first drawn frame, not one frame late at the screen's centre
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
