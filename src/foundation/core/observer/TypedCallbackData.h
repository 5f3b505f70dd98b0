/*
 * Wraps single values as callback arguments, so that a handler's parameter type tells which value
 * it gets. The value is set once, in the constructor, and read through a getter.
 */
#pragma once
// The game's callback arguments, each carrying one read-only value.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "foundation/core/observer/CallbackData.h"

#include <string>

class BoolCallbackData final : public Vantorel::Patterns::Observer::CallbackData {
public:
    explicit BoolCallbackData(bool value) : _value(value) {}
    bool Value() const { return _value; }

private:
    bool _value;
};

class FloatCallbackData final : public Vantorel::Patterns::Observer::CallbackData {
public:
    explicit FloatCallbackData(float value) : _value(value) {}
    float Value() const { return _value; }

private:
    float _value;
};

class IntCallbackData final : public Vantorel::Patterns::Observer::CallbackData {
public:
    explicit IntCallbackData(int value) : _value(value) {}
    int Value() const { return _value; }

private:
    int _value;
};

class StringCallbackData final : public Vantorel::Patterns::Observer::CallbackData {
public:
    explicit StringCallbackData(std::string value) : _value(std::move(value)) {}
    // Returned by reference to spare a copy; it must not be kept beyond the life of this object.
    const std::string& Value() const { return _value; }

private:
    std::string _value;
};

class Vector3CallbackData final : public Vantorel::Patterns::Observer::CallbackData {
public:
    explicit Vector3CallbackData(engine::Vec3 position) : _position(position) {}
    // Returned by value, so changing the result does not alter what other handlers read.
    engine::Vec3 Position() const { return _position; }

private:
    engine::Vec3 _position;
};

class SceneObjectCallbackData final : public Vantorel::Patterns::Observer::CallbackData {
public:
    explicit SceneObjectCallbackData(engine::Object* sceneObject) : _sceneObject(sceneObject) {}
    // Looked up through the handle at each call instead of from a stored raw pointer; the result
    // can be null, so check it before use.
    engine::Object* SceneObject() const { return _sceneObject.Get(); }

private:
    engine::Handle<engine::Object> _sceneObject;
};
