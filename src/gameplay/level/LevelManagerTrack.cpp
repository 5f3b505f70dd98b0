// The track of a level: an authored track for the first levels, else a generated loop.
#include "data/PlayerImpl.h"
#include "data/abtest/ABTestDataStore.h"
#include "data/abtest/ABTestDefines.h"
#include "data/abtest/ABTestService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/PaintBall.h"
#include "gameplay/level/SharedRandom.h"
#include "gameplay/level/TrackPieceEdges.h"

namespace {

class SharedRandomIndices final : public IndexSource {
public:
    std::int32_t Draw(std::int32_t count) override { return Vantorel::SharedRandom::Instance().GetRandomInt(0, count); }
};

bool SamePaths(const std::vector<std::string>& paths, const std::vector<engine::TemplateRef>& refs) {
    if (paths.size() != refs.size()) return false;
    for (std::size_t i = 0; i < refs.size(); ++i)
        if (paths[i] != refs[i].path) return false;
    return true;
}

std::vector<std::string> PathsOf(const std::vector<engine::TemplateRef>& refs) {
    std::vector<std::string> paths;
    paths.reserve(refs.size());
    for (const auto& ref : refs) paths.push_back(ref.path);
    return paths;
}

// Whether the player's group of the defined test is `groupID`.
bool IsPlayerInGroup(const std::string& groupID) {
    const std::string& testID = Vantorel::ABTestDefines::TestID;
    if (const auto* service = Vantorel::GetService<Vantorel::ABTestService>()) return service->IsGroupForTest(groupID, testID);
    const auto* record = PlayerImpl::CurrentPlayer()->Get<Vantorel::ABTestDataStore>();
    return record && record->HasGroupForTest(testID) && record->GetGroupForTest(testID) == groupID;
}

}  // namespace

const std::vector<engine::TemplateRef>& LevelManager::TrackList() const {
    if (Vantorel::ABTestDefines::TestID.empty() || Vantorel::ABTestDefines::TESTGROUPS.empty()) return _fullTracks;
    for (const ExperimentTracks& tracks : _experimentTracks)
        if (IsPlayerInGroup(tracks.ExperimentGroupID)) return tracks.FullTracks;
    return _fullTracks;
}

void LevelManager::BuildTrack() {
    const std::vector<engine::TemplateRef>& tracks = TrackList();
    const std::int32_t index = _levelNumber - 1;
    bool built = false;
    if (index >= 0 && static_cast<std::size_t>(index) < tracks.size()) {
        built = AddElement(tracks[static_cast<std::size_t>(index)], "authored track") != nullptr;
        if (!built)
            engine::LogWarning("[LevelManager | BuildTrack] Authored track of level {} could not be built; generating a loop",
                               _levelNumber);
    }
    if (!built && BuildGeneratedLoop()) AddElement(_border, "border");

    _currentPaintBalls.clear();
    engine::Object& root = LevelRoot();
    for (engine::Object* child : root.Children()) CollectPaintBalls(*child);
}

// Active balls in hierarchy order; the previous level's objects (marked for destruction at
// the end of this frame) are skipped.
void LevelManager::CollectPaintBalls(engine::Object& object) {
    if (object.IsMarkedForDestruction() || !object.ActiveSelf()) return;
    for (const auto& component : object.Components())
        if (auto* ball = dynamic_cast<PaintBall*>(component.get()); ball && ball->Enabled()) _currentPaintBalls.emplace_back(ball);
    for (engine::Object* child : object.Children()) CollectPaintBalls(*child);
}

void LevelManager::RefreshTrackSets() {
    engine::TemplateLibrary& templates = GetEngine().Templates();
    if (!SamePaths(_moduleEdgePaths, _trackModules)) {
        _moduleEdges.clear();
        for (std::size_t i = 0; i < _trackModules.size(); ++i)
            if (auto edges = ReadModuleEdges(templates, _trackModules[i], static_cast<std::int32_t>(i))) _moduleEdges.push_back(*edges);
        _moduleEdgePaths = PathsOf(_trackModules);
    }
    if (!SamePaths(_connectorEdgePaths, _trackConnectors)) {
        _connectorEdges.clear();
        for (std::size_t i = 0; i < _trackConnectors.size(); ++i)
            if (auto edges = ReadConnectorEdges(templates, _trackConnectors[i], static_cast<std::int32_t>(i)))
                _connectorEdges.push_back(*edges);
        _connectorEdgePaths = PathsOf(_trackConnectors);
    }
}

bool LevelManager::BuildGeneratedLoop() {
    RefreshTrackSets();
    SharedRandomIndices draw;
    std::optional<LoopPlan> plan;
    if (UsesConnectorLayout(_trackConnectors.size(), _trackConnectorSize)) {
        plan = PlanConnectorLoop(_moduleEdges, _connectorEdges, _trackModuleSize, _trackConnectorSize, draw);
        if (!plan) {
            engine::LogWarning("[LevelManager | BuildTrack] Level {}: no connectors close a loop; using the plain layout",
                               _levelNumber);
            plan = PlanPlainLoop(_moduleEdges, _trackModuleSize, draw);
        }
    } else {
        plan = PlanPlainLoop(_moduleEdges, _trackModuleSize, draw);
    }
    if (!plan) {
        engine::LogError("[LevelManager | BuildTrack] Level {}: the track modules cannot close a loop; the level has no track",
                         _levelNumber);
        return false;
    }
    if (plan->fallback)
        engine::LogWarning("[LevelManager | BuildTrack] Level {}: a piece had no matching candidate; the first closing set is used",
                           _levelNumber);

    engine::Object& root = LevelRoot();
    for (const PlacedPiece& piece : plan->pieces) {
        const bool isModule = piece.kind == PlacedPiece::Kind::Module;
        const auto& ref = (isModule ? _trackModules : _trackConnectors)[static_cast<std::size_t>(piece.templateIndex)];
        engine::Object* object = GetEngine().Templates().Instantiate(ref, &root);  // logs file and problem
        if (!object) continue;
        _activeLevelElements.emplace_back(object);
        engine::Transform& t = object->GetTransform();
        t.SetPosition({piece.x, t.Position().y, piece.z});
        t.SetEulerAngles({0, piece.turn, 0});
    }
    return true;
}
