#pragma once
// `--autoplay` in a game run: plays the game as a player would, through its screens and the
// same input. It taps the menu's start area, lets the autopilot steer each level, taps the
// win screen's moving-on hint once its presentation and count-up have played out, the lose screen's
// retry button, a popup's cancel button and an ad's close button once it shows. It never
// raises game events itself: a level starts only from the screens, as for a player.
#include "engine/core/Handle.h"
#include "gameplay/autopilot/Autopilot.h"

#include <cstdint>
#include <string_view>

namespace engine {
class Engine;
class Input;
class Object;
}  // namespace engine
class DriveSystem;
class LevelManager;

namespace app {

class AutoPlayer {
public:
    AutoPlayer(engine::Engine& engine, engine::Input& input, const Autopilot::Settings& driver = {})
        : _engine(engine), _input(input), _autopilot(driver) {}
    // Scripts this frame's input; call it before the frame runs.
    void BeforeFrame();

private:
    void Drive(LevelManager& levels);
    // Presses at the centre of `target`'s rectangle; the press is let go the next frame.
    void Tap(const engine::Object* target);
    void TapChild(const engine::Object& root, std::string_view path);

    engine::Engine& _engine;
    engine::Input& _input;
    Autopilot _autopilot;
    engine::Handle<LevelManager> _levels;
    engine::Handle<DriveSystem> _car;
    int _framesOnScreen = 0;   // on the current top screen
    int _framesSinceTap = 0;
    const void* _lastScreen = nullptr;
    bool _releaseNextFrame = false;
};

}  // namespace app
