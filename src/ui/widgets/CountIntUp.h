#pragma once
// A counting label in the "n0" format (digit grouping) that plays the win screen's counter
// cue on every step and can be skipped to its end.
#include "ui/widgets/CountingLabel.h"

class CountIntUp final : public CountingLabel {
public:
    static void Register(engine::ComponentRegistry& registry);

    // Ends the count at once on `To`.
    void SkipCountUp();

protected:
    void Format(std::int32_t value, engine::Text& label) const override;
    void OnStep() override;
};
