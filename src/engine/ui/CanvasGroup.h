#pragma once
// Alpha and interaction for a whole subtree: alpha multiplies and the two flags combine
// (AND) down the hierarchy, unless a group ignores the groups above it.
#include "engine/core/Animatable.h"
#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry;

class CanvasGroup : public Component, public Animatable {
public:
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };

    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = Clamp01(alpha); }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    // `inherited` combined with this group (an ignoring group starts afresh).
    State Apply(const State& inherited) const;
    // What the enabled groups on `object` and above it make of it.
    static State EffectiveState(const Object& object);

    // "alpha"
    bool SetAnimatedChannel(std::string_view channel, float value) override;

    static void Register(ComponentRegistry& registry);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
