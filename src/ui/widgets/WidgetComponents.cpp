/*
 * Passes one registry to each listed widget's static Register in turn. No type is discovered by
 * itself: a new widget that does not register elsewhere needs its header included and its call
 * added here before templates can name it.
 */
#include "ui/widgets/WidgetComponents.h"

#include "ui/widgets/Celebration.h"
#include "ui/widgets/ConstantRotation.h"
#include "ui/widgets/DisplayIcon.h"
#include "ui/widgets/FlashColour.h"
#include "ui/widgets/IrisWipeEffect.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/SheenFX.h"
#include "ui/widgets/TemporarySizeIncrease.h"
#include "ui/widgets/UIAligner.h"
#include "ui/widgets/VantorelScrollRect.h"

void RegisterWidgetComponents(engine::ComponentRegistry& registry) {
    ProgressBar::Register(registry);
    SheenFX::Register(registry);
    FlashColour::Register(registry);
    TemporarySizeIncrease::Register(registry);
    ConstantRotation::Register(registry);
    UIAligner::Register(registry);
    VantorelScrollRect::Register(registry);
    IrisWipeEffect::Register(registry);
    DisplayIcon::Register(registry);
    Celebration::Register(registry);
}
