/*
 * Moves the text it is given into place and lends it to listeners by reference, valid while this
 * object lives.
 */
#pragma once
// A text carried by an event.
#include "foundation/observer/CallbackData.h"

#include <string>
#include <utility>

class StringCallbackData final : public Vantorel::Patterns::Observer::CallbackData {
public:
    explicit StringCallbackData(std::string value) : _value(std::move(value)) {}

    const std::string& Value() const { return _value; }

private:
    std::string _value;
};
