/*
 * Lays popup content over the safe area, then shrinks it evenly so it fits.
 */
#include "consent/SafeAreaFit.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace consent {

void FitSafeArea(const engine::RectTransform* safeArea, engine::RectTransform* content) {
    if (!safeArea || !content) return;
    const engine::Vec2 min = safeArea->AnchorMin();
    const engine::Vec2 max = safeArea->AnchorMax();
    content->SetAnchors(min, max);
    content->SetAnchoredPosition(safeArea->AnchoredPosition());
    content->SetSizeDelta(safeArea->SizeDelta());
    // Each term reduces to max minus min, the fraction the area covers: anchors (0, 0.05) to (1,
    // 0.95) give 1 and 0.9, so s is 0.9.
    float s = std::min(1 - (min.x + (1 - max.x)), 1 - (min.y + (1 - max.y)));
    if (!(s > 0)) s = 1;  // degenerate anchors would make the content vanish
    content->GetTransform().SetLocalScale({s, s, s});
}

}  // namespace consent
