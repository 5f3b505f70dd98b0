#pragma once
// Holds an icon (a texture path under the asset root) for whoever shows it.
#include "engine/core/Component.h"

#include <string>

namespace engine {
class ComponentRegistry;
}

class DisplayIcon final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    const std::string& Icon() const { return _icon; }
    void SetIcon(std::string icon) { _icon = std::move(icon); }

    // Configuration (template data).
    std::string _icon;
};
