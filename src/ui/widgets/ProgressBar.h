#pragma once
// A bar whose foreground rectangle is as wide as the progress's share of the full width,
// with a tip shown at the end of the fill while there is any progress.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class ComponentRegistry;
class Object;
}  // namespace engine

class ProgressBar final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    float Progress() const { return _progress; }
    void SetWidth(float width) { _width = width; }
    // Limits `progress` to [0, 1].
    void SetProgress(float progress);

    // Configuration (template data).
    float _progress = 0;
    engine::Handle<engine::Object> _background;
    engine::Handle<engine::Object> _foreground;
    engine::Handle<engine::Object> _tip;
    float _width = 0;  // the foreground's full width; taken from it on creation

protected:
    // No immediate-mode hook: the overlay pass skips it.
    void OnCreate() override;
};
