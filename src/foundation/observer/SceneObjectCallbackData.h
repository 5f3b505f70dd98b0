#pragma once
// A scene object carried by an event; reads empty once the object is destroyed.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/observer/CallbackData.h"

#include <utility>

class SceneObjectCallbackData final : public Vantorel::Patterns::Observer::CallbackData {
public:
    explicit SceneObjectCallbackData(engine::Handle<engine::Object> sceneObject) : _sceneObject(std::move(sceneObject)) {}

    const engine::Handle<engine::Object>& SceneObject() const { return _sceneObject; }

private:
    engine::Handle<engine::Object> _sceneObject;
};
