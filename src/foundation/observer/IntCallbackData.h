#pragma once
// An int carried by an event, e.g. the score or the perfect multiplier.
#include "foundation/observer/CallbackData.h"

#include <cstdint>

class IntCallbackData final : public Vantorel::Patterns::Observer::CallbackData {
public:
    explicit IntCallbackData(int32_t value) : _value(value) {}

    int32_t Value() const { return _value; }

private:
    int32_t _value;
};
