/*
 * Shows progress by resizing the foreground to a share of its full width. OnCreate measures that
 * width and SetProgress applies it, so a width given to SetWidth shows from the next SetProgress
 * on.
 */
#include "ui/widgets/ProgressBar.h"

#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/ui/RectTransform.h"

namespace {

engine::RectTransform* RectOf(const engine::Handle<engine::Object>& object) {
    return object ? object->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void ProgressBar::Register(engine::ComponentRegistry& registry) {
    registry.Register<ProgressBar>("ProgressBar")
        .Field("_progress", &ProgressBar::_progress)
        .Field("_background", &ProgressBar::_background)
        .Field("_foreground", &ProgressBar::_foreground)
        .Field("_tip", &ProgressBar::_tip)
        .Field("_width", &ProgressBar::_width);
}

void ProgressBar::OnCreate() {
    // Has to run before SetProgress shrinks the rectangle, as the width found here counts as full.
    // Without a foreground rectangle the configured _width stays.
    if (const engine::RectTransform* foreground = RectOf(_foreground)) _width = foreground->Size().x;
}

void ProgressBar::SetProgress(float progress) {
    _progress = engine::Clamp01(progress);
    if (engine::Object* tip = _tip.Get()) tip->SetActive(_progress > 0);
    if (engine::RectTransform* foreground = RectOf(_foreground))
        foreground->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, _width * _progress);
}
