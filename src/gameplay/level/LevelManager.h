#pragma once
// Builds the levels and scores them (the scoring side is LevelManagerScoring.cpp). A build
// first plans the level from its number (LevelPlanner: environment, track, car start and
// colour profile, drawn from the shared sequence seeded by the level number), then
// instantiates the plan: the track, the ground, the car, the splat manager and the paint
// camera rig, the car at its start. It owns every object a level creates and destroys them
// on every rebuild.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SubscriptionSet.h"
#include "engine/core/Templates.h"
#include "foundation/observer/Callback.h"
#include "gameplay/level/ConnectionIndex.h"
#include "gameplay/level/LevelPlan.h"
#include "gameplay/level/TrackLayout.h"
#include "gameplay/paint/SplatHitSink.h"
#include "gameplay/scoring/PerfectStreak.h"
#include "gameplay/scoring/ScoreCue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CameraControl;
class ColorManager;
class DriveSystem;
class ExperimentTrackSet;
class GameEnvironmentManager;
class GameEventService;
class PaintBall;
class ProgressDataStore;
class ScoreEffectManager;
class SplatManager;
class TrackBallReader;
struct LevelPlanInputs;
namespace Vantorel {
class HapticFeedbackService;
}

class LevelManager final : public engine::Component, public SplatHitSink {
public:
    using CallbackData = Vantorel::Patterns::Observer::CallbackData;
    using ConnectionIndex = ::ConnectionIndex;

    struct ExperimentTracks {
        std::string ExperimentGroupID;
        std::vector<engine::TemplateRef> FullTracks;
    };

    LevelManager();
    ~LevelManager() override;
    static void Register(engine::ComponentRegistry& registry);

    void BuildLevel(std::int32_t levelNo);
    engine::Routine BuildLevelDelayed(std::int32_t levelNo);
    void DestroyLevel();
    void OnBuildLevel(CallbackData* data);
    void OnReplayLevel(CallbackData* data);

    // Scoring side (handlers of OnStartGame and OnGameWon).
    void StartObserving(CallbackData* data);
    void CreateEndGameVFX(CallbackData* data);
    // A burst while the motor runs: shown as a pop-up at the next scoring step.
    void IncreaseScore(engine::Vec3 position) override;
    std::int32_t CurrentScore() const { return _currentScore; }
    const std::vector<engine::Vec3>& PendingScores() const { return _pendingScores; }
    const PerfectStreak& Streak() const { return _perfectStreak; }

    std::int32_t LevelNumber() const { return _levelNumber; }
    // The plan of the level built last (empty before the first build).
    const LevelPlan& CurrentPlan() const { return _plan; }
    // The developer panel's win: the running level ends as played so far, its unburst balls
    // counted as breaks of the streak; without a running level the win event is raised alone.
    void ForceWin();
    std::int32_t LastLevelPlayed() const { return _lastLevelPlayed; }
    DriveSystem* Car() const;
    SplatManager* CurrentSplatManager() const;
    const std::vector<engine::Handle<PaintBall>>& CurrentPaintBalls() const { return _currentPaintBalls; }
    const std::vector<engine::Handle<engine::Object>>& ActiveLevelElements() const { return _activeLevelElements; }

    // --- configuration (set in the scene; defaults as the component's)
    engine::Handle<GameEnvironmentManager> _environmentManager;
    engine::TemplateRef _splatCameraSetup;
    engine::TemplateRef _splatManagerTemplate;
    engine::TemplateRef _carTemplate;
    engine::Handle<engine::Object> _levelRoot;
    engine::TemplateRef _ground;
    engine::TemplateRef _border;
    engine::TemplateRef _gameEndVfx;
    std::vector<engine::TemplateRef> _fullTracks;
    std::vector<ExperimentTracks> _experimentTracks;
    std::vector<engine::Handle<ExperimentTrackSet>> _experimentTrackSets;  // template form, appended on creation
    std::vector<engine::TemplateRef> _trackModules;
    std::vector<engine::TemplateRef> _trackConnectors;
    engine::Vec2 _trackModuleSize{6, 6};
    engine::Vec2 _trackConnectorSize{3, 6};
    float _carInitialCriticalSplatDistance = 1.0f;
    // Bound on the random start-position draws before the deterministic scan takes over.
    std::int32_t _maxStartPositionDraws = 32;

    // --- scoring configuration
    float _timeToReset = 0.5f;
    std::int32_t _minRequiredToTrigger = 5;
    float _baseMultiplier = 2.0f;
    float _multiplierIncreasePerHit = 0.1f;
    std::int32_t _requiredToTriggerPresentationStage1 = 10;
    std::int32_t _requiredToTriggerPresentationStage2 = 20;
    std::int32_t _requiredToTriggerPresentationStage3 = 30;
    std::int32_t _minNumAllowedResetsForPerfect = 0;
    std::int32_t _minNumAllowedResetsForGreat = 2;
    std::int32_t _minNumAllowedResetsForGood = 5;
    engine::Handle<ScoreEffectManager> _scoreEffectManager;
    // Where the scoring's sound cues go; AudioHelper unless a test listens instead.
    ScoreCuePlayer _playCue = &PlayScoreCue;

protected:
    void OnCreate() override;
    void OnFirstTick() override;
    void OnDestroy() override;

private:
    void Subscribe(GameEventService& e);

    // Refilled in place for every level, so its lists keep their room.
    const LevelPlanInputs& PlanInputs();
    const std::vector<engine::TemplateRef>& TrackList() const;
    void RefreshTrackSets();
    void BuildTrack();
    void BuildGeneratedLoop();
    engine::Object* AddElement(const engine::TemplateRef& ref, const char* what);
    engine::Object* AddTrackPiece(const engine::TemplateRef& ref, const char* what);
    void CollectPaintBalls();
    void BuildLevelCore();
    void SetupCarStartPosition();
    void BurstStartBalls();
    engine::Object& LevelRoot();

    static void RegisterScoringFields(engine::ComponentRegistry::Registration<LevelManager>& registration);
    engine::Routine ObserveLevelProgress();
    // One per-step check; true when it won the level.
    bool CheckProgressStep();
    // `missedBalls` count as breaks of the streak: a forced win grades what was played.
    void WinLevel(std::int32_t missedBalls = 0);
    std::int32_t CountInactivePaintBalls() const;
    std::int32_t BallsToBurst() const;

    GameEventService* _eventService = nullptr;
    engine::SubscriptionSet _subscriptions;
    ProgressDataStore* _progressStore = nullptr;
    engine::Handle<CameraControl> _cameraControl;
    std::vector<engine::Handle<engine::Object>> _activeLevelElements;
    std::int32_t _levelNumber = 0;
    std::int32_t _lastLevelPlayed = 0;
    engine::Handle<DriveSystem> _car;
    std::vector<engine::Handle<PaintBall>> _currentPaintBalls;
    engine::Handle<SplatManager> _currentSplatManager;

    // Edge labels of the module and connector sets, read from their files once per set.
    std::vector<std::string> _moduleEdgePaths;
    std::vector<std::string> _connectorEdgePaths;
    std::vector<ModuleEdges> _moduleEdges;
    std::vector<ConnectorEdges> _connectorEdges;
    // The ball layouts of the track templates, read once per template for the plans.
    std::unique_ptr<TrackBallReader> _trackBalls;
    engine::Handle<ColorManager> _colorManager;
    LevelPlan _plan;
    std::unique_ptr<LevelPlanInputs> _planInputs;

    // Scoring: the level's score, the bursts waiting for their pop-ups, the observer's state.
    std::int32_t _currentScore = 0;
    std::vector<engine::Vec3> _pendingScores;
    PerfectStreak _perfectStreak;
    engine::RoutineId _observer = 0;
    Vantorel::HapticFeedbackService* _hapticService = nullptr;
    std::int32_t _initialInactiveSplats = 0;
    std::int32_t _previousHighscore = 0;
};
