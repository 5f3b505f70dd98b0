#pragma once
// Registers the game's four screens (menu, game, win, lose) for templates.
namespace engine {
class ComponentRegistry;
}

void RegisterGameScreenComponents(engine::ComponentRegistry& registry);
