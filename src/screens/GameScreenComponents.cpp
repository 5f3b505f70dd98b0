/*
 * Makes the screens known to the component registry by handing it to each class's own Register in
 * turn.
 */
#include "screens/GameScreenComponents.h"

#include "screens/GameScreen.h"
#include "screens/LoseScreen.h"
#include "screens/MenuScreen.h"
#include "screens/WinScreen.h"

void RegisterGameScreenComponents(engine::ComponentRegistry& registry) {
    MenuScreen::Register(registry);
    GameScreen::Register(registry);
    WinScreen::Register(registry);
    LoseScreen::Register(registry);
}
