#include "engine/ui/CanvasGroup.h"

#include "engine/core/Templates.h"

namespace engine {

CanvasGroup::State CanvasGroup::Apply(const State& inherited) const {
    if (ignoreParentGroups_) return {alpha_, interactable_, blocksRaycasts_};
    return {inherited.alpha * alpha_, inherited.interactable && interactable_, inherited.blocksRaycasts && blocksRaycasts_};
}

CanvasGroup::State CanvasGroup::EffectiveState(const Object& object) {
    State state;
    for (const Object* o = &object; o; o = o->Parent()) {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        state.alpha *= group->alpha_;
        state.interactable = state.interactable && group->interactable_;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts_;
        if (group->ignoreParentGroups_) break;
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
        .Field("alpha", &CanvasGroup::alpha_)
        .Field("interactable", &CanvasGroup::interactable_)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
}

}  // namespace engine
