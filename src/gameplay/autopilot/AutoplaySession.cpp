#include "gameplay/autopilot/AutoplaySession.h"

#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "foundation/events/GameEventService.h"
#include "gameplay/car/DriveSystem.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/PaintBall.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>

using Delegate = Vantorel::Patterns::Observer::Callback<>::Delegate;

namespace {
const char* GradeName(ProgressDataStore::LevelOutcome outcome) {
    switch (outcome) {
        case ProgressDataStore::LevelOutcome::Perfect: return "Perfect";
        case ProgressDataStore::LevelOutcome::Great: return "Great";
        case ProgressDataStore::LevelOutcome::Good: return "Good";
        case ProgressDataStore::LevelOutcome::Okay: return "Okay";
    }
    return "";
}

ProgressDataStore* Progress() {
    PlayerImpl* player = PlayerImpl::CurrentPlayer();
    return player ? player->Get<ProgressDataStore>() : nullptr;
}
}  // namespace

AutoplaySession::AutoplaySession(engine::Engine& engine, LevelManager& levels, engine::Input& input, GameEventService& events)
    : engine_(engine), levels_(levels), input_(input), events_(events) {
    events_.OnGameWon.Add(Delegate::Bind<&AutoplaySession::OnGameWon>(this));
    events_.OnPerfectStage1Triggered.Add(Delegate::Bind<&AutoplaySession::OnPerfectStage1>(this));
    events_.OnPerfectStage2Triggered.Add(Delegate::Bind<&AutoplaySession::OnPerfectStage2>(this));
    events_.OnPerfectStage3Triggered.Add(Delegate::Bind<&AutoplaySession::OnPerfectStage3>(this));
}

AutoplaySession::~AutoplaySession() {
    events_.OnGameWon.Remove(Delegate::Bind<&AutoplaySession::OnGameWon>(this));
    events_.OnPerfectStage1Triggered.Remove(Delegate::Bind<&AutoplaySession::OnPerfectStage1>(this));
    events_.OnPerfectStage2Triggered.Remove(Delegate::Bind<&AutoplaySession::OnPerfectStage2>(this));
    events_.OnPerfectStage3Triggered.Remove(Delegate::Bind<&AutoplaySession::OnPerfectStage3>(this));
}

void AutoplaySession::OnGameWon(Vantorel::Patterns::Observer::CallbackData*) { gameWon_ = true; }
void AutoplaySession::OnPerfectStage1(Vantorel::Patterns::Observer::CallbackData*) { bestStage_ = std::max(bestStage_, 1); }
void AutoplaySession::OnPerfectStage2(Vantorel::Patterns::Observer::CallbackData*) { bestStage_ = std::max(bestStage_, 2); }
void AutoplaySession::OnPerfectStage3(Vantorel::Patterns::Observer::CallbackData*) { bestStage_ = std::max(bestStage_, 3); }

std::int32_t AutoplaySession::BurstCount() const {
    std::int32_t burst = 0;
    for (const auto& ball : levels_.CurrentPaintBalls())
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
    autopilot_.Release(input_);
    levels_.DestroyLevel();
    engine_.RunFrame(kFrameTime);  // the old level goes at this frame's end
    levels_.BuildLevel(level);
    const auto tracks = levels_._fullTracks.size();
    result.track = static_cast<std::size_t>(level - 1) < tracks ? fmt::format("authored:{}", level)
                                                                 : fmt::format("generated:seed {}", level - 1);
    result.balls = static_cast<std::int32_t>(levels_.CurrentPaintBalls().size());
    DriveSystem* car = levels_.Car();
    if (!car) return result;

    engine_.RunFrame(kFrameTime);  // the car's first tick: it subscribes to the flow
    autopilot_.Plan(levels_.CurrentPaintBalls(), *car);

    gameWon_ = false;
    bestStage_ = 0;
    events_.OnStartGame.Call(nullptr);
    const std::clock_t cpuStart = std::clock();
    const std::uint64_t frameStart = engine_.GetTime().FrameCount();
    const double start = engine_.GetTime().GameTime();
    double allBurstAt = -1;
    for (;;) {
        const double now = engine_.GetTime().GameTime() - start;
        if (gameWon_) {
            result.won = result.wonByEvent = true;
            break;
        }
        if (BurstCount() == result.balls) {
            if (allBurstAt < 0) allBurstAt = now;
            if (now - allBurstAt >= kWinEventGrace) {
                result.won = true;
                break;
            }
        }
        if (now >= timeLimitSeconds) break;
        if (levels_.Car() != car) break;  // the level went away under us
        autopilot_.Update(*car, input_);
        engine_.RunFrame(kFrameTime);
    }
    result.gameSeconds = (allBurstAt >= 0 && !result.wonByEvent) ? allBurstAt : engine_.GetTime().GameTime() - start;
    result.frames = engine_.GetTime().FrameCount() - frameStart;
    result.cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    result.bestStage = bestStage_;
    autopilot_.Release(input_);
    ReadScore(result);
    return result;
}
