/*
 * Passes one component registry to the Register function of the menu, game, win and lose screens
 * in turn.
 */
#include "ui/screens/game/GameScreenComponents.h"

#include "ui/screens/game/GameScreen.h"
#include "ui/screens/game/LoseScreen.h"
#include "ui/screens/game/MenuScreen.h"
#include "ui/screens/game/WinScreen.h"

void RegisterGameScreenComponents(engine::ComponentRegistry& registry) {
    MenuScreen::Register(registry);
    GameScreen::Register(registry);
    WinScreen::Register(registry);
    LoseScreen::Register(registry);
}
