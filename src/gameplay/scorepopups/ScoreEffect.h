#pragma once
// One score pop-up label. It lives in the world above the burst it shows, turns to face the
// main camera every frame, plays its animation and, at the animation's end (an animation
// event calling AnimationComplete), goes back to its manager's pool. Its label is drawn on a
// screen canvas: `_anchor` is moved each frame to where the main camera sees the pop-up's
// world position, and the animation rises and fades the label from there. `_outlines` are
// the dark copies behind the label that ring it; they show the same text.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animator;
class ComponentRegistry;
class RectTransform;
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
    engine::Handle<engine::RectTransform> _anchor;
    std::vector<engine::Handle<engine::Text>> _outlines;

protected:
    void OnFirstTick() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    void FindAnimatorAndCamera();
    // Puts `_anchor` where the main camera, as it is now, sees the pop-up.
    void FollowOnScreen();

    engine::Handle<ScoreEffectManager> _scoreEffectManager;
    engine::Handle<engine::Object> _camera;
};
