#pragma once
// Registers the animated UI widgets' component types for templates (the counters and the
// press-state probe register on their own).
namespace engine {
class ComponentRegistry;
}

void RegisterWidgetComponents(engine::ComponentRegistry& registry);
