#pragma once
// Clips the drawing and the hit-testing of everything under its object to the object's
// rectangle (its screen-aligned bounds). A scroll view's viewport carries one.
#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry;

class RectMask : public Component {
public:
    static void Register(ComponentRegistry& registry);
};

}  // namespace engine
