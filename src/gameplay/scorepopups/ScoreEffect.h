#pragma once
// One score pop-up label. It lives in the world above the burst it shows, turns to face the
// main camera every frame, plays its animation and, at the animation's end (an animation
// event calling AnimationComplete), goes back to its manager's pool.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>
#include <string_view>

namespace engine {
class Animator;
class ComponentRegistry;
class Text;
}  // namespace engine
class ScoreEffectManager;

class ScoreEffect final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    // Takes the animator (if not yet known) and the main camera, and stores the manager.
    void SetManager(ScoreEffectManager* manager);
    void SetText(std::string_view text);
    // Plays `_animationClipName` from its start.
    void Play();
    // Back to the manager's pool.
    void AnimationComplete();

    std::string_view LabelText() const;
    engine::Object* Camera() const { return _camera.Get(); }

    std::string _animationClipName = "ScoreEffect";
    engine::Handle<engine::Text> _label;
    engine::Handle<engine::Animator> _animator;

protected:
    void OnFirstTick() override;
    void OnFrame() override;

private:
    void FindAnimatorAndCamera();

    engine::Handle<ScoreEffectManager> _scoreEffectManager;
    engine::Handle<engine::Object> _camera;
};
