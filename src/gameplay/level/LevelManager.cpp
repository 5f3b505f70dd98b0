/*
 * Turns a level number into a standing level and tears it down again as game events arrive. An
 * event handler stops pending routines, destroys the old level and starts a delayed build; the
 * build plans the level, places the track, adds the car, splat manager and camera rig, sets the
 * car's start and announces the result. Created objects go into _activeLevelElements, which is
 * what DestroyLevel works from. Missing templates or managers are logged or skipped, and the build
 * goes on without them.
 */
#include "gameplay/level/LevelManager.h"

#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/camera/CameraControl.h"
#include "gameplay/car/DriveSystem.h"
#include "gameplay/colors/ColorManager.h"
#include "gameplay/colors/GameEnvironmentManager.h"
#include "gameplay/level/ExperimentTrackSet.h"
#include "gameplay/level/LevelPlanner.h"
#include "gameplay/level/PaintBall.h"
#include "gameplay/level/TrackBallReader.h"
#include "gameplay/paint/SplatManager.h"
#include "util/SaturatingMath.h"

// Constructor and destructor are defined here because the header only forward-declares
// TrackBallReader and LevelPlanInputs, and unique_ptr needs the complete types to delete them.
LevelManager::LevelManager() = default;
LevelManager::~LevelManager() = default;

void LevelManager::Register(engine::ComponentRegistry& registry) {
    auto registration = registry.Register<LevelManager>("LevelManager");
    // The template field "_experimentTracks" fills _experimentTrackSets, the handles; OnCreate
    // turns these into the records of _experimentTracks.
    registration
        .Field("_environmentManager", &LevelManager::_environmentManager)
        .Field("_splatCameraSetup", &LevelManager::_splatCameraSetup)
        .Field("_splatManagerTemplate", &LevelManager::_splatManagerTemplate)
        .Field("_carTemplate", &LevelManager::_carTemplate)
        .Field("_levelRoot", &LevelManager::_levelRoot)
        .Field("_ground", &LevelManager::_ground)
        .Field("_border", &LevelManager::_border)
        .Field("_gameEndVfx", &LevelManager::_gameEndVfx)
        .Field("_fullTracks", &LevelManager::_fullTracks)
        .Field("_experimentTracks", &LevelManager::_experimentTrackSets)
        .Field("_trackModules", &LevelManager::_trackModules)
        .Field("_trackConnectors", &LevelManager::_trackConnectors)
        .Field("_trackModuleSize", &LevelManager::_trackModuleSize)
        .Field("_trackConnectorSize", &LevelManager::_trackConnectorSize)
        .Field("_carInitialCriticalSplatDistance", &LevelManager::_carInitialCriticalSplatDistance)
        .Field("_maxStartPositionDraws", &LevelManager::_maxStartPositionDraws);
    RegisterScoringFields(registration);
}

// Reset, retry and both replays rebuild the last level played, while continuing or going back to
// the menu builds the level the progress counter names.
void LevelManager::Subscribe(GameEventService& e) {
    _subscriptions += e.OnStartGame.Subscribe<&LevelManager::StartObserving>(this);
    _subscriptions += e.OnGameWon.Subscribe<&LevelManager::CreateEndGameVFX>(this);
    _subscriptions += e.OnReset.Subscribe<&LevelManager::OnReplayLevel>(this);
    _subscriptions += e.OnRetry.Subscribe<&LevelManager::OnReplayLevel>(this);
    _subscriptions += e.OnInGameReplay.Subscribe<&LevelManager::OnReplayLevel>(this);
    _subscriptions += e.OnReplay.Subscribe<&LevelManager::OnReplayLevel>(this);
    _subscriptions += e.OnContinueToNextLevel.Subscribe<&LevelManager::OnBuildLevel>(this);
    _subscriptions += e.OnBackToMenu.Subscribe<&LevelManager::OnBuildLevel>(this);
}

DriveSystem* LevelManager::Car() const { return _car.Get(); }
SplatManager* LevelManager::CurrentSplatManager() const { return _currentSplatManager.Get(); }

void LevelManager::OnCreate() {
    // Appends to records already set in code rather than replacing them; a handle that resolves to
    // nothing is skipped.
    for (const auto& set : _experimentTrackSets)
        if (const ExperimentTrackSet* s = set.Get()) _experimentTracks.push_back({s->ExperimentGroupID, s->FullTracks});
}

void LevelManager::OnFirstTick() {
    _cameraControl = GetEngine().FindComponent<CameraControl>();
    _progressStore = PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>();
    _eventService = Vantorel::GetService<GameEventService>();
    // Without the service the first level is still built, but no event rebuilds it and
    // OnLevelCreated is not raised.
    if (_eventService)
        Subscribe(*_eventService);
    else
        engine::LogError("[LevelManager | Start] No GameEventService registered; levels will not follow the game flow");
    StartRoutine(BuildLevelDelayed(_progressStore ? _progressStore->LevelCounter() : 1));
}

void LevelManager::OnDestroy() {
    // Cleared so that no event reaches this manager after it is gone.
    _subscriptions.Clear();
    _eventService = nullptr;
}

engine::Routine LevelManager::BuildLevelDelayed(std::int32_t levelNo) {
    // A build requested inside an event handler therefore runs at the end of the frame, not within
    // the event call, and can still be cancelled until then.
    co_await engine::EndOfFrame{};
    BuildLevel(levelNo);
}

void LevelManager::OnBuildLevel(CallbackData*) {
    // Drops a build that is still waiting, so two events in one frame leave a single build.
    StopAllRoutines();
    DestroyLevel();
    // The counter is read now and passed by value: if it changes later in the same frame, this
    // build keeps the old number.
    StartRoutine(BuildLevelDelayed(_progressStore ? _progressStore->LevelCounter() : _lastLevelPlayed));
}

void LevelManager::OnReplayLevel(CallbackData*) {
    StopAllRoutines();
    DestroyLevel();
    StartRoutine(BuildLevelDelayed(_lastLevelPlayed));
}

// May be called with no level standing; elements that have already gone resolve to null and are
// passed over.
void LevelManager::DestroyLevel() {
    engine::Engine& engine = GetEngine();
    for (const auto& element : _activeLevelElements)
        if (engine::Object* object = element.Get()) engine.Destroy(*object);
    _activeLevelElements.clear();
    _currentPaintBalls.clear();
    _car.Reset();
    // The ball lists have to be released before the handle is dropped, as nothing here can reach
    // the splat manager afterwards.
    if (SplatManager* splats = _currentSplatManager.Get()) splats->ReleaseBallLists();
    _currentSplatManager.Reset();
    // The engine keeps no unused-asset cache to release yet: templates are parsed once and
    // shared, and every object of the level goes at the end of this frame.
}

void LevelManager::BuildLevel(std::int32_t levelNo) {
    // A level still standing (a direct call without DestroyLevel) would mix its balls into
    // the new one: tear it down first.
    if (!_activeLevelElements.empty()) DestroyLevel();
    // _lastLevelPlayed is what a replay builds, so a direct BuildLevel(5) makes the next replay
    // level 5 too, whatever the progress counter says.
    _levelNumber = _lastLevelPlayed = levelNo;
    // A level plays from its number alone: its fixed steps fall on the same frames, and the
    // physics starts afresh, whatever ran before.
    GetEngine().ResetFixedStepPhase();
    if (engine::PhysicsWorld* physics = GetEngine().Physics()) physics->RestartBeforeNextStep();
    // The last plan is handed back for the new one to fill its lists and names.
    const LevelPlanInputs& inputs = PlanInputs();
    _plan = PlanLevel(levelNo, inputs, std::move(_plan));
    // The environment index counts from zero: level 1 passes 0. The subtraction saturates, so the
    // lowest integer stays as it is instead of overflowing.
    if (GameEnvironmentManager* environments = _environmentManager.Get())
        environments->ChooseEnvironment(util::SaturatingSubtract(levelNo, 1), _plan.environment);
    if (ColorManager* colors = _colorManager.Get()) colors->SetLevelProfile(_plan.colorProfileIndex);
    // The order matters: the core hands _currentPaintBalls to the splat manager, so the list must
    // be filled first, and the start position needs the car the core creates. The event comes
    // last, when listeners can find the whole level.
    BuildTrack();
    BuildLevelCore();
    SetupCarStartPosition();
    if (_eventService) _eventService->OnLevelCreated.Call(nullptr);
}

// Brings the planner's inputs up to date for one level. The reader and the input record are made
// on the first call and kept; the values in the record are set again each time.
const LevelPlanInputs& LevelManager::PlanInputs() {
    RefreshTrackSets();
    if (!_trackBalls) {
        _trackBalls = std::make_unique<TrackBallReader>(GetEngine());
        // Every track the plans may name is read once now, with the first level, as the edges
        // of the modules are: a later level plans from what is read and parses nothing.
        for (const engine::TemplateRef& track : TrackList()) _trackBalls->Find(track);
        // Only the pieces whose edges were read: the others are never placed (and logged already).
        for (const ModuleEdges& module : _moduleEdges)
            _trackBalls->Find(_trackModules[static_cast<std::size_t>(module.templateIndex)]);
        // templateIndex points into _trackConnectors, not into the edge list: if only the second
        // of two connectors could be read, the single entry here carries index 1.
        for (const ConnectorEdges& connector : _connectorEdges)
            _trackBalls->Find(_trackConnectors[static_cast<std::size_t>(connector.templateIndex)]);
        _trackBalls->Find(_border);
    }
    // Looked up again for each plan until one is found, so a colour manager that appears later is
    // still picked up.
    if (!_colorManager) _colorManager = GetEngine().FindComponent<ColorManager>();
    if (!_planInputs) _planInputs = std::make_unique<LevelPlanInputs>();
    LevelPlanInputs& in = *_planInputs;
    in.authoredTracks = TrackList();
    in.trackModules = _trackModules;
    in.trackConnectors = _trackConnectors;
    in.moduleEdges = _moduleEdges;
    in.connectorEdges = _connectorEdges;
    in.trackModuleSize = _trackModuleSize;
    in.trackConnectorSize = _trackConnectorSize;
    in.border = _border;
    in.trackBalls = _trackBalls.get();
    // Read afresh for each level, since the root or one of its parents may have moved since the
    // last plan.
    in.levelRoot.Read(LevelRoot().GetTransform());
    in.maxStartPositionDraws = _maxStartPositionDraws;
    if (const GameEnvironmentManager* environments = _environmentManager.Get()) {
        // Created only when absent, so an existing rule is refilled in place.
        if (!in.environments) in.environments.emplace();
        environments->ReadRule(*in.environments);
    } else {
        // Clears the last level's rule, which would otherwise outlive its manager and steer the
        // plan.
        in.environments.reset();
    }
    if (const ColorManager* colors = _colorManager.Get())
        in.colors = LevelPlanInputs::Colors{static_cast<std::int32_t>(colors->_colorProfiles.size()),
                                            colors->_useSeededRandomProfiles, colors->KeepsCurrentColors()};
    else
        in.colors.reset();
    return in;
}

engine::Object& LevelManager::LevelRoot() {
    if (engine::Object* root = _levelRoot.Get()) return *root;
    engine::LogWarning("[LevelManager | BuildLevel] No _levelRoot set; building under the level manager's own object");
    // Storing the fallback means the warning is not repeated for every element added.
    _levelRoot = &GetObject();
    return GetObject();
}

// Returns null for an unset template or a failed instantiation, so callers must check before use.
// Only objects that were really created are recorded for DestroyLevel.
engine::Object* LevelManager::AddElement(const engine::TemplateRef& ref, const char* what) {
    if (ref.Empty()) {
        engine::LogWarning("[LevelManager | BuildLevel] No {} template set; the level goes without it", what);
        return nullptr;
    }
    engine::Object* object = GetEngine().Templates().Instantiate(ref, &LevelRoot());  // logs file and problem
    if (object) _activeLevelElements.emplace_back(object);
    return object;
}

// Adds the parts around the track, then links them once they exist: splat manager to the balls,
// camera to the car's body, car to the splat manager.
void LevelManager::BuildLevelCore() {
    AddElement(_ground, "ground");
    engine::Object* car = AddElement(_carTemplate, "car");
    _car = car ? car->GetComponent<DriveSystem>() : nullptr;
    // Logged only when the object exists but lacks the component; a car that could not be created
    // was reported by AddElement.
    if (car && !_car) engine::LogError("[LevelManager | BuildLevelCore] {}: no DriveSystem on the car", _carTemplate.path);
    engine::Object* splats = AddElement(_splatManagerTemplate, "splat manager");
    _currentSplatManager = splats ? splats->GetComponent<SplatManager>() : nullptr;
    if (SplatManager* manager = _currentSplatManager.Get()) {
        manager->SetLevelManager(this);
        manager->SetPaintBalls(_currentPaintBalls);
    } else if (splats) {
        engine::LogError("[LevelManager | BuildLevelCore] {}: no SplatManager on the splat manager", _splatManagerTemplate.path);
    }
    AddElement(_splatCameraSetup, "paint camera rig");
    DriveSystem* drive = _car.Get();
    if (CameraControl* camera = _cameraControl.Get(); camera && drive) camera->SetElementToFollow(drive->GetRigidbody());
    // Receives null when the level has no splat manager.
    if (drive) drive->SetManagers(_currentSplatManager.Get());
}
