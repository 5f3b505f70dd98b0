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

    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = Clamp01(alpha); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { _ignoreParentGroups = on; }

    // `inherited` combined with this group (an ignoring group starts afresh).
    State Apply(const State& inherited) const;
    // What the enabled groups on `object` and above it make of it.
    static State EffectiveState(const Object& object);

    // "alpha"
    bool SetAnimatedChannel(std::string_view channel, float value) override;

    static void Register(ComponentRegistry& registry);

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace engine
