#pragma once
// A counting label in plain decimal, silent, without a skip.
#include "ui/widgets/CountingLabel.h"

class CountUpNumber final : public CountingLabel {
public:
    static void Register(engine::ComponentRegistry& registry);

protected:
    void Format(std::int32_t value, engine::Text& label) const override;
};
