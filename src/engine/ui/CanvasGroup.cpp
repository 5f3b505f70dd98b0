/*
 * Combines canvas groups into one alpha and two interaction flags, either one step down from an
 * inherited state or by climbing from an object to the root. Both routes combine the same way, so
 * 0.5 under 0.5 gives 0.25.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Templates.h"

namespace engine {

CanvasGroup::State CanvasGroup::Apply(const State& inherited) const {
    if (_ignoreParentGroups) return {_alpha, _interactable, _blocksRaycasts};
    return {inherited.alpha * _alpha, inherited.interactable && _interactable, inherited.blocksRaycasts && _blocksRaycasts};
}

CanvasGroup::State CanvasGroup::EffectiveState(const Object& object) {
    State state;
    for (const Object* o = &object; o; o = o->Parent()) {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        // A disabled group is skipped entirely, so its ignore flag does not stop the climb either.
        if (!group || !group->Enabled()) continue;
        state.alpha *= group->_alpha;
        state.interactable = state.interactable && group->_interactable;
        state.blocksRaycasts = state.blocksRaycasts && group->_blocksRaycasts;
        // The ignoring group's own values are already merged; only what lies above it is left out.
        if (group->_ignoreParentGroups) break;
    }
    return state;
}

bool CanvasGroup::SetAnimatedChannel(std::string_view channel, float value) {
    if (channel != "alpha") return false;
    SetAlpha(value);
    return true;
}

void CanvasGroup::Register(ComponentRegistry& registry) {
    registry.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::_alpha)
        .Field("interactable", &CanvasGroup::_interactable)
        .Field("blocksRaycasts", &CanvasGroup::_blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
}

}  // namespace engine
