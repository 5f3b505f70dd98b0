#pragma once
// A float carried by an event, e.g. the level's progress.
#include "foundation/observer/CallbackData.h"


class FloatCallbackData final : public Vantorel::Patterns::Observer::CallbackData {
public:
    explicit FloatCallbackData(float value) : _value(value) {}

    float Value() const { return _value; }

private:
    float _value;
};
