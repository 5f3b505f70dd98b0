/*
 * Plays one level per call: Play tears down the old level, builds the new one, plans the route,
 * raises the start event and then alternates an autopilot update with an engine frame. The event
 * handlers only set `_gameWon` and `_bestStage`, which Play clears before the start, polls or
 * reads afterwards and copies into the result. That result is filled in step by step, so an early
 * exit returns what was gathered until then.
 */
#include "gameplay/autopilot/AutoplaySession.h"

#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "foundation/events/GameEventService.h"
#include "gameplay/car/DriveSystem.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/LevelPlan.h"
#include "gameplay/level/PaintBall.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>

namespace {
// The spellings must match kGrades in LevelResult.cpp exactly, since Sum looks the text up there;
// the empty string returned for other values is counted as ungraded.
const char* GradeName(ProgressDataStore::LevelOutcome outcome) {
    switch (outcome) {
        case ProgressDataStore::LevelOutcome::Perfect: return "Perfect";
        case ProgressDataStore::LevelOutcome::Great: return "Great";
        case ProgressDataStore::LevelOutcome::Good: return "Good";
        case ProgressDataStore::LevelOutcome::Okay: return "Okay";
    }
    return "";
}

// "authored:N", "generated:seed S", or "none" when nothing could close a loop.
std::string TrackLabel(const LevelPlan& plan) {
    switch (plan.track.kind) {
        case TrackPlan::Kind::Authored: return fmt::format("authored:{}", plan.levelNumber);
        case TrackPlan::Kind::Generated: return fmt::format("generated:seed {}", plan.seed);
        case TrackPlan::Kind::None: break;
    }
    return "none";
}

ProgressDataStore* Progress() {
    PlayerImpl* player = PlayerImpl::CurrentPlayer();
    return player ? player->Get<ProgressDataStore>() : nullptr;
}
}  // namespace

// Holds references to the engine, levels, input and events, so these must outlive the session; the
// driver settings are copied into the autopilot.
AutoplaySession::AutoplaySession(engine::Engine& engine, LevelManager& levels, engine::Input& input, GameEventService& events,
                                 const Autopilot::Settings& driver)
    : _engine(engine), _levels(levels), _input(input), _events(events), _autopilot(driver) {
    _subscriptions += _events.OnGameWon.Subscribe<&AutoplaySession::OnGameWon>(this);
    _subscriptions += _events.OnPerfectStage1Triggered.Subscribe<&AutoplaySession::OnPerfectStage1>(this);
    _subscriptions += _events.OnPerfectStage2Triggered.Subscribe<&AutoplaySession::OnPerfectStage2>(this);
    _subscriptions += _events.OnPerfectStage3Triggered.Subscribe<&AutoplaySession::OnPerfectStage3>(this);
}

AutoplaySession::~AutoplaySession() = default;

void AutoplaySession::OnGameWon(Vantorel::Patterns::Observer::CallbackData*) { _gameWon = true; }
// The maximum keeps the highest stage: stage 1 coming again after stage 3 leaves 3.
void AutoplaySession::OnPerfectStage1(Vantorel::Patterns::Observer::CallbackData*) { _bestStage = std::max(_bestStage, 1); }
void AutoplaySession::OnPerfectStage2(Vantorel::Patterns::Observer::CallbackData*) { _bestStage = std::max(_bestStage, 2); }
void AutoplaySession::OnPerfectStage3(Vantorel::Patterns::Observer::CallbackData*) { _bestStage = std::max(_bestStage, 3); }

std::int32_t AutoplaySession::BurstCount() const {
    std::int32_t burst = 0;
    for (const auto& ball : _levels.CurrentPaintBalls())
        if (const PaintBall* b = ball.Get(); b && b->IsBurst()) ++burst;
    return burst;
}

void AutoplaySession::ReadScore(LevelResult& result) const {
    const ProgressDataStore* progress = Progress();
    if (!progress) return;
    result.score = progress->LastScore();
    result.resets = progress->LastNumberOfResets();
    // The grade is the scoring's; without its win event there is none to report.
    result.grade = result.wonByEvent ? GradeName(progress->LastLevelOutcome()) : "";
}

LevelResult AutoplaySession::Play(std::int32_t level, float timeLimitSeconds) {
    LevelResult result;
    result.level = level;
    if (ProgressDataStore* progress = Progress()) {
        progress->SetIsReplay(false);
        progress->SetLevelCounter(level);  // points grow with the level being played
    }
    // Must come before Plan, which resets the autopilot's held side without touching the input; a
    // finger still down would then stay down.
    _autopilot.Release(_input);
    _levels.DestroyLevel();
    _engine.RunFrame(kFrameTime);  // the old level goes at this frame's end
    _levels.BuildLevel(level);
    result.track = TrackLabel(_levels.CurrentPlan());
    result.balls = static_cast<std::int32_t>(_levels.CurrentPaintBalls().size());
    DriveSystem* car = _levels.Car();
    // Without a car the result still names the track and the ball count, but stays not won.
    if (!car) return result;

    _engine.RunFrame(kFrameTime);  // the car's first tick: it subscribes to the flow
    _autopilot.Plan(_levels.CurrentPaintBalls(), *car, static_cast<std::uint32_t>(level));

    // Cleared after the old level is gone and before the start event, so nothing raised earlier
    // counts and nothing the start itself raises is lost.
    _gameWon = false;
    _bestStage = 0;
    _events.OnStartGame.Call(nullptr);
    const std::clock_t cpuStart = std::clock();
    const std::uint64_t frameStart = _engine.GetTime().FrameCount();
    const double start = _engine.GetTime().GameTime();
    double allBurstAt = -1;
    for (;;) {
        const double now = _engine.GetTime().GameTime() - start;
        if (_gameWon) {
            result.won = result.wonByEvent = true;
            break;
        }
        // The grace period runs from the first check that finds the balls burst: found at 31.5 s,
        // the loop goes on to 32.0 s so that a late OnGameWon can still set wonByEvent.
        if (BurstCount() == result.balls) {
            if (allBurstAt < 0) allBurstAt = now;
            if (now - allBurstAt >= kWinEventGrace) {
                result.won = true;
                break;
            }
        }
        if (now >= timeLimitSeconds) break;
        // Compares the pointers only, and leaves before Update would use a car that is no longer
        // the level's.
        if (_levels.Car() != car) break;  // the level went away under us
        _autopilot.Update(*car, _input);
        _engine.RunFrame(kFrameTime);
    }
    // A win by burst count reports when the last burst was seen, 31.5 s and not 32.0 s; frames and
    // cpuMs still include the wait.
    result.gameSeconds = (allBurstAt >= 0 && !result.wonByEvent) ? allBurstAt : _engine.GetTime().GameTime() - start;
    result.frames = _engine.GetTime().FrameCount() - frameStart;
    result.cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    result.bestStage = _bestStage;
    _autopilot.Release(_input);
    ReadScore(result);
    return result;
}
