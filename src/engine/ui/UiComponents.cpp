/*
 * Passes one registry through the static Register of the UI component types in turn, so what a
 * type registers stays in its own class and only the list lives here; a new type needs its include
 * and its call added to it.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry) {
    RectTransform::Register(registry);
    Canvas::Register(registry);
    CanvasScaler::Register(registry);
    CanvasGroup::Register(registry);
    RectMask::Register(registry);
    Image::Register(registry);
    Text::Register(registry);
    Button::Register(registry);
    Slider::Register(registry);
    ScrollRect::Register(registry);
    EventSystem::Register(registry);
}

}  // namespace engine
