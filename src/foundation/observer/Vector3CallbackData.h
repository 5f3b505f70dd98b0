/*
 * Holds its own copy of a position, fixed at construction, and returns it by value, so listeners
 * cannot alter it.
 */
#pragma once
// A position carried by an event.
#include "engine/core/Math.h"
#include "foundation/observer/CallbackData.h"

class Vector3CallbackData final : public Vantorel::Patterns::Observer::CallbackData {
public:
    explicit Vector3CallbackData(engine::Vec3 position) : _position(position) {}

    engine::Vec3 Position() const { return _position; }

private:
    engine::Vec3 _position;
};
