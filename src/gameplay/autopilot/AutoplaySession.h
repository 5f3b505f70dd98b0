#pragma once
// Plays levels of a running game scene with the autopilot: builds the level, raises
// OnStartGame as the menu does, and runs frames until the level is won or the time limit
// passes. The win is OnGameWon, or, where no scoring raises it, every ball burst. The stage
// events tell the best perfect stage reached.
#include "engine/core/SubscriptionSet.h"
#include "foundation/observer/CallbackData.h"
#include "gameplay/autopilot/Autopilot.h"
#include "gameplay/autopilot/LevelResult.h"

#include <cstdint>
#include <vector>

namespace engine {
class Engine;
class Input;
}  // namespace engine
class GameEventService;
class LevelManager;

class AutoplaySession {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;
    // Without OnGameWon this long after the last burst, the burst count decides.
    static constexpr float kWinEventGrace = 0.5f;

    AutoplaySession(engine::Engine& engine, LevelManager& levels, engine::Input& input, GameEventService& events,
                    const Autopilot::Settings& driver = {});
    ~AutoplaySession();
    AutoplaySession(const AutoplaySession&) = delete;
    AutoplaySession& operator=(const AutoplaySession&) = delete;

    LevelResult Play(std::int32_t level, float timeLimitSeconds);

    void OnGameWon(Vantorel::Patterns::Observer::CallbackData* data);
    void OnPerfectStage1(Vantorel::Patterns::Observer::CallbackData* data);
    void OnPerfectStage2(Vantorel::Patterns::Observer::CallbackData* data);
    void OnPerfectStage3(Vantorel::Patterns::Observer::CallbackData* data);

private:
    std::int32_t BurstCount() const;
    void ReadScore(LevelResult& result) const;

    engine::Engine& _engine;
    LevelManager& _levels;
    engine::Input& _input;
    GameEventService& _events;
    Autopilot _autopilot;
    bool _gameWon = false;
    std::int32_t _bestStage = 0;
    engine::SubscriptionSet _subscriptions;
};
