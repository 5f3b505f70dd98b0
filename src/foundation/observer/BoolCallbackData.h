#pragma once
// A bool carried by an event, e.g. the rate prompt's confirm (true) or cancel (false).
#include "foundation/observer/CallbackData.h"


class BoolCallbackData final : public Vantorel::Patterns::Observer::CallbackData {
public:
    explicit BoolCallbackData(bool value) : _value(value) {}

    bool Value() const { return _value; }

private:
    bool _value;
};
