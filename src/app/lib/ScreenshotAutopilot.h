#pragma once
// `--autoplay` with `--screenshot`: the autopilot drives the game's own level in a headless
// drawn run, so a screenshot can show a level in progress. Before each frame it finds the
// level manager's car, plans a new car's level once, starts the game for it as the menu
// does (a car nobody started is not armed), and scripts the frame's steering.
#include "engine/core/Handle.h"
#include "gameplay/autopilot/Autopilot.h"

namespace engine {
class Engine;
class Input;
}  // namespace engine
class DriveSystem;
class LevelManager;

namespace app {

class ScreenshotAutopilot {
public:
    ScreenshotAutopilot(engine::Engine& engine, engine::Input& input) : engine_(engine), input_(input) {}
    void BeforeFrame();

private:
    engine::Engine& engine_;
    engine::Input& input_;
    Autopilot autopilot_;
    engine::Handle<LevelManager> levels_;
    engine::Handle<DriveSystem> car_;
    int framesWithCar_ = 0;
};

}  // namespace app
