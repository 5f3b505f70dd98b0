#pragma once
// The display's scale factor for the UI; this build always draws at one.
#include "engine/core/Component.h"

#include <cstdint>

namespace engine {
class ComponentRegistry;
}

namespace Vantorel {

class DeviceDisplay final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    static std::int32_t scaleFactor() { return 1; }
};

}  // namespace Vantorel
