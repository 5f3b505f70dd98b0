// The scoring side: a per-fixed-step observer of the burst paint balls that drives the
// perfect streak, the score, the pop-ups and the events, and wins the level.
#include "audio/haptics/HapticFeedbackService.h"
#include "data/Player.h"
#include "data/ProgressDataStore.h"
#include "engagement/platform/LeaderboardService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/PaintBall.h"
#include "gameplay/scorepopups/ScoreEffectManager.h"
#include "gameplay/scoring/ScoreMath.h"
#include "util/SaturatingMath.h"

namespace {
constexpr std::size_t kPendingScoreCapacity = 64;  // bursts in one step; more only grows once

using FeedbackType = Vantorel::HapticFeedbackService::FeedbackType;
// Indexed by the entered stage minus one, so stage 1 gives the light impact and stage 3 the heavy
// one. The order must match stageEvents in CheckProgressStep, which uses the same index.
constexpr FeedbackType kStageHaptics[3] = {FeedbackType::eImpactLight, FeedbackType::eImpactMedium,
                                           FeedbackType::eImpactHeavy};
}  // namespace

void LevelManager::RegisterScoringFields(engine::ComponentRegistry::Registration<LevelManager>& registration) {
    registration.Field("_timeToReset", &LevelManager::_timeToReset)
        .Field("_minRequiredToTrigger", &LevelManager::_minRequiredToTrigger)
        .Field("_baseMultiplier", &LevelManager::_baseMultiplier)
        .Field("_multiplierIncreasePerHit", &LevelManager::_multiplierIncreasePerHit)
        .Field("_requiredToTriggerPresentationStage1", &LevelManager::_requiredToTriggerPresentationStage1)
        .Field("_requiredToTriggerPresentationStage2", &LevelManager::_requiredToTriggerPresentationStage2)
        .Field("_requiredToTriggerPresentationStage3", &LevelManager::_requiredToTriggerPresentationStage3)
        .Field("_minNumAllowedResetsForPerfect", &LevelManager::_minNumAllowedResetsForPerfect)
        .Field("_minNumAllowedResetsForGreat", &LevelManager::_minNumAllowedResetsForGreat)
        .Field("_minNumAllowedResetsForGood", &LevelManager::_minNumAllowedResetsForGood)
        .Field("_scoreEffectManager", &LevelManager::_scoreEffectManager);
}

// Needs a progress record, because the routine and WinLevel use it unchecked. Without one no
// routine starts, and ForceWin only raises OnGameWon.
void LevelManager::StartObserving(CallbackData*) {
    if (!_progressStore) {
        engine::LogError("[LevelManager | StartObserving] No progress record; the level is not scored");
        return;
    }
    // A second start without a rebuild restarts the observer rather than running two.
    if (_observer != 0) StopRoutine(_observer);
    // A non-zero handle means an observer is running. WinLevel sets it back to 0.
    _observer = StartRoutine(ObserveLevelProgress());
}

// Only queues the position. The points are not known until CheckProgressStep has advanced the
// streak; it then shows a pop-up at each queued position and empties the queue.
void LevelManager::IncreaseScore(engine::Vec3 position) { _pendingScores.push_back(position); }

void LevelManager::CreateEndGameVFX(CallbackData*) {
    if (!_gameEndVfx.Empty()) AddElement(_gameEndVfx, "end-of-level effect");
    _playCue(ScoreCue::WinScreenConfetti);
}

// Includes the balls that were already gone when observation began, so callers subtract
// _initialInactiveSplats to get those burst in play.
std::int32_t LevelManager::CountInactivePaintBalls() const {
    std::int32_t count = 0;
    // A ball destroyed under the level can never burst again: it counts as burst, so the
    // level stays winnable.
    for (const auto& ball : _currentPaintBalls)
        if (const PaintBall* b = ball.Get(); !b || b->IsBurst()) ++count;
    return count;
}

// With 40 balls collected and 3 of them inactive at the start, 37 are left to burst. The result
// holds only while _currentPaintBalls is the list the baseline was counted from.
std::int32_t LevelManager::BallsToBurst() const {
    return static_cast<std::int32_t>(_currentPaintBalls.size()) - _initialInactiveSplats;
}

// Resets the per-level state once, then runs CheckProgressStep each fixed step until it reports a
// win. The streak settings are read here, so later changes to those fields do not reach a level in
// progress.
engine::Routine LevelManager::ObserveLevelProgress() {
    _pendingScores.clear();
    _pendingScores.reserve(kPendingScoreCapacity);
    _hapticService = Vantorel::GetService<Vantorel::HapticFeedbackService>();
    _perfectStreak.Restart({_timeToReset,
                            _minRequiredToTrigger,
                            _baseMultiplier,
                            _multiplierIncreasePerHit,
                            {_requiredToTriggerPresentationStage1, _requiredToTriggerPresentationStage2,
                             _requiredToTriggerPresentationStage3}});
    _currentScore = 0;
    // A snapshot from before play. New scores are compared with it, while the stored high score is
    // not replaced until WinLevel.
    _previousHighscore = _progressStore->HighScore();
    _progressStore->SetIsNewHighScore(false);
    // Must be counted before BallsToBurst is called, which subtracts it. Balls already inactive at
    // this moment earn no points.
    _initialInactiveSplats = CountInactivePaintBalls();

    if (BallsToBurst() <= 0) {
        // Nothing left to burst: no step could ever score, so the level is won at once.
        engine::LogWarning("[LevelManager | ObserveLevelProgress] Level {} has no paint ball left to burst; it is won unscored",
                           _levelNumber);
        // WinLevel clears _observer, so it has to run after StartObserving has stored the handle.
        // Waiting one step ensures that even if the routine's first stretch runs inside
        // StartRoutine.
        co_await engine::NextFixedStep{};
        // Replaces the score left by the previous level, since no scoring step will do so here.
        _progressStore->SetLastScore(0);
        WinLevel();
        co_return;
    }
    while (!CheckProgressStep()) co_await engine::NextFixedStep{};
}

// Returns true only on the step that wins the level, which ends the observer's loop. A step that
// scores nothing stops early, after announcing a reset if there was one.
bool LevelManager::CheckProgressStep() {
    const std::int32_t burst = CountInactivePaintBalls() - _initialInactiveSplats;
    // The streak is given the running total of balls burst since the start, not the number new in
    // this step.
    const PerfectStreak::StepResult step = _perfectStreak.Step(burst, GetEngine().GetTime().FixedDeltaTime());
    if (step.announceReset && _eventService) _eventService->OnPerfectReset.Call(nullptr);
    // Positions queued so far are kept on this path and are shown by the next scoring step.
    if (!step.scored) return false;

    // Zero means no stage was entered. Values 1 to 3 become indices 0 to 2 in both tables, so a
    // fourth stage would need both of them extended.
    if (step.stageEntered > 0) {
        if (_eventService) {
            GameEventService::Event<>* const stageEvents[3] = {&_eventService->OnPerfectStage1Triggered,
                                                               &_eventService->OnPerfectStage2Triggered,
                                                               &_eventService->OnPerfectStage3Triggered};
            stageEvents[step.stageEntered - 1]->Call(nullptr);
        }
        if (_hapticService) _hapticService->FireEvent(kStageHaptics[step.stageEntered - 1], 0, 0);
    }

    // Read after Step, so the multiplier already reflects this step's bursts. The points are added
    // to the score once per step, and each queued position shows that same value: three positions
    // at 20 points give three pop-ups of 20 and a score 20 higher.
    const std::int32_t points = StepPoints(_perfectStreak.CurrentScoreMultiplier(), _progressStore->LevelCounter());
    if (ScoreEffectManager* effects = _scoreEffectManager.Get())
        for (const engine::Vec3& position : _pendingScores) effects->PlayScoreEffect(position, points);
    _pendingScores.clear();

    // A very long run stays at the limit of the type instead of wrapping to a negative score.
    _currentScore = util::SaturatingAdd(_currentScore, points);
    _progressStore->SetLastScore(_currentScore);
    _progressStore->SetLastNumberOfResets(_perfectStreak.NumberOfResets());

    // True on one step per level at most, since the flag is set right below. With a previous best
    // of 500, reaching 500 is not enough, 510 is, and later steps no longer count as new.
    const bool newHighScore = !_progressStore->IsNewHighScore() && _previousHighscore < _currentScore;
    if (newHighScore) _progressStore->SetIsNewHighScore(true);
    _playCue(ChooseStepCue(newHighScore, step.stageEntered, _perfectStreak.CurrentPerfectCount(),
                           _perfectStreak.Settings().stageRequirements));

    if (_eventService) {
        IntCallbackData score(_currentScore);
        _eventService->OnScoreUpdated.Call(&score);
        // A fraction of the balls to burst: 10 of 40 gives 0.25. The divisor cannot be zero,
        // because ObserveLevelProgress wins such a level before any step is checked.
        FloatCallbackData progress(static_cast<float>(_perfectStreak.NumberOfInactiveSplats()) /
                                   static_cast<float>(BallsToBurst()));
        _eventService->OnProgressUpdated.Call(&progress);
        // Listeners get a whole number, while the points above were worked out from the unrounded
        // multiplier.
        IntCallbackData multiplier(RoundHalfEven(_perfectStreak.CurrentScoreMultiplier()));
        _eventService->OnPerfectMultiplierUpdated.Call(&multiplier);
    }

    // Tested after the events, so listeners have the final score and a progress of 1 before
    // OnGameWon is raised.
    if (_perfectStreak.NumberOfInactiveSplats() != BallsToBurst()) return false;
    WinLevel();
    return true;
}

// Ends the level early. With no observer running there is no result to store, so only the win
// event goes out.
void LevelManager::ForceWin() {
    if (_observer == 0 || !_progressStore) {
        if (_eventService) _eventService->OnGameWon.Call(nullptr);
        return;
    }
    // Stopped before the win is recorded, so the observer cannot take another step and win the
    // level a second time.
    StopRoutine(_observer);
    const std::int32_t burst = CountInactivePaintBalls() - _initialInactiveSplats;
    // Each ball still standing is charged as one reset: with 40 to burst and 34 burst, 6 are
    // added. The lower bound keeps a negative difference from improving the grade.
    WinLevel(std::max(BallsToBurst() - burst, 0));
}

// Stores resets, best score and grade, then saves, then raises the event. Keep that order: a value
// written after Save might not be stored, and listeners of OnGameWon can read the finished result.
void LevelManager::WinLevel(std::int32_t missedBalls) {
    _observer = 0;  // this is the observer's last step, or it was stopped for a forced win
    ProgressDataStore& progress = *_progressStore;
    const std::int32_t resets = _perfectStreak.NumberOfResets() + missedBalls;
    progress.SetLastNumberOfResets(resets);
    // The flag was raised during play by CheckProgressStep, which stored the running score as
    // LastScore in the same step, so LastScore is the final score here. The leaderboard is
    // optional; the best score is kept without it.
    if (progress.IsNewHighScore()) {
        progress.SetHighScore(progress.LastScore());
        if (auto* leaderboard = Vantorel::GetService<Vantorel::LeaderboardService>())
            leaderboard->ReportScore(static_cast<std::int64_t>(progress.HighScore()),
                                     Vantorel::LeaderboardConstants::kHighScoreLeaderboardId());
    }
    // Missed balls weigh as much as resets: 2 resets and 6 missed balls are graded as 8.
    progress.SetLastLevelOutcome(GradeForResets(
        resets,
        {_minNumAllowedResetsForPerfect, _minNumAllowedResetsForGreat, _minNumAllowedResetsForGood}));
    // A replay's win advances no level counter, which is what saves otherwise: store the
    // score and best score now, so a new best outlives the application.
    if (Vantorel::Player* owner = progress.GetOwner()) owner->Save();
    if (_eventService) _eventService->OnGameWon.Call(nullptr);
}
