#pragma once
// Internal: the walk down a canvas tree, in draw order, that both drawing and hit-testing
// use. Lays each node out from its parent, applies canvas groups and masks, skips
// inactive subtrees. `visit(Object&, const UiNode&)` sees every active node.
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui_walk {

inline void ApplyGroup(const Object& object, UiNode& node) {
    const CanvasGroup* group = object.GetComponent<CanvasGroup>();
    if (!group || !group->Enabled()) return;
    const CanvasGroup::State state = group->Apply({node.alpha, node.interactable, node.blocksRaycasts});
    node.alpha = state.alpha;
    node.interactable = state.interactable;
    node.blocksRaycasts = state.blocksRaycasts;
}

template <class Visit>
void WalkChildren(const Object& object, const UiNode& node, Visit& visit);

template <class Visit>
void VisitNode(Object& object, UiNode node, Visit& visit) {
    ApplyGroup(object, node);
    visit(object, node);
    if (const RectMask* mask = object.GetComponent<RectMask>(); mask && mask->Enabled())
        node.clip = Intersect(node.clip, TransformedBounds(node.ToScreen(), node.rect));
    WalkChildren(object, node, visit);
}

template <class Visit>
void WalkChildren(const Object& object, const UiNode& node, Visit& visit) {
    for (Object* child : object.Children()) {
        if (!child->ActiveSelf() || child->IsMarkedForDestruction()) continue;
        const RectTransform* rt = child->GetComponent<RectTransform>();
        VisitNode(*child, rt ? rt->LayoutIn(node) : node, visit);
    }
}

template <class Visit>
void Walk(Canvas& canvas, Visit&& visit) {
    if (!canvas.IsActiveAndEnabled()) return;
    VisitNode(canvas.GetObject(), canvas.RootNode(), visit);
}

}  // namespace engine::ui_walk
