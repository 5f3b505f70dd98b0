// The track of a level as its plan has it: an authored track, or a generated loop and its
// border; then the level's paint balls.
#include "data/PlayerImpl.h"
#include "data/abtest/ABTestDataStore.h"
#include "data/abtest/ABTestDefines.h"
#include "data/abtest/ABTestService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/PaintBall.h"
#include "gameplay/level/PaintBallCollection.h"
#include "gameplay/level/TrackBallReader.h"
#include "gameplay/level/TrackPieceEdges.h"

namespace {

// Order counts as well as content, because the cached edges refer to templates by their place in
// the list. The same modules in another order are therefore a change.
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
    // The running service decides when there is one; the stored record is asked only without it. A
    // player with no group for the test belongs to none.
    const std::string& testID = Vantorel::ABTestDefines::TestID;
    if (const auto* service = Vantorel::GetService<Vantorel::ABTestService>()) return service->IsGroupForTest(groupID, testID);
    const auto* record = PlayerImpl::CurrentPlayer()->Get<Vantorel::ABTestDataStore>();
    return record && record->HasGroupForTest(testID) && record->GetGroupForTest(testID) == groupID;
}

}  // namespace

// Returns a reference to a member list, not a copy, so it is valid only while that list is left
// alone. The first entry whose group matches wins, even if its list is empty; without a running
// test or a match the default list is used.
const std::vector<engine::TemplateRef>& LevelManager::TrackList() const {
    if (Vantorel::ABTestDefines::TestID.empty() || Vantorel::ABTestDefines::TESTGROUPS.empty()) return _fullTracks;
    for (const ExperimentTracks& tracks : _experimentTracks)
        if (IsPlayerInGroup(tracks.ExperimentGroupID)) return tracks.FullTracks;
    return _fullTracks;
}

// Reports what the planner had to give up, builds the planned track and then collects its balls.
// Collecting comes last because it searches the objects just built.
void LevelManager::BuildTrack() {
    const TrackPlan& track = _plan.track;
    if (track.authoredUnbuildable) {
        const std::vector<engine::TemplateRef>& tracks = TrackList();
        // Level 1 is index 0. For level 0 the cast turns -1 into a huge number, which the size
        // test rejects.
        if (const auto index = static_cast<std::size_t>(_levelNumber - 1); index < tracks.size() && tracks[index].Empty())
            engine::LogWarning("[LevelManager | BuildLevel] No authored track template set; the level goes without it");
        engine::LogWarning("[LevelManager | BuildTrack] Authored track of level {} could not be built; generating a loop",
                           _levelNumber);
    }
    if (track.kind == TrackPlan::Kind::Authored)
        AddTrackPiece(track.authoredTrack, "authored track");
    else
        BuildGeneratedLoop();
    // Runs even when no track was built, so the list does not keep the previous level's balls.
    CollectPaintBalls();
}

// Active balls in hierarchy order; the previous level's objects (marked for destruction at
// the end of this frame) are skipped.
void LevelManager::CollectPaintBalls() {
    // The order of this list is a contract with the planner: the start plan's indices point into
    // it. Pieces come first and the border last, as in CollectBalls.
    _currentPaintBalls.clear();
    for (engine::Object* child : LevelRoot().Children())
        VisitPaintBalls(*child, [&](PaintBall& ball) { _currentPaintBalls.emplace_back(&ball); });
    // Only a warning. With a different count, a planned index may name another ball than the
    // planner meant, or none.
    if (_currentPaintBalls.size() != _plan.ballPositions.size())
        engine::LogWarning("[LevelManager | BuildTrack] Level {}: {} paint balls built where {} were planned; the start follows the plan",
                           _levelNumber, _currentPaintBalls.size(), _plan.ballPositions.size());
}

// A template the plan could not read was logged then; it is not tried again.
engine::Object* LevelManager::AddTrackPiece(const engine::TemplateRef& ref, const char* what) {
    // Without a ball reader nothing is known about earlier failures, so the template is simply
    // tried.
    if (!ref.Empty() && _trackBalls && _trackBalls->Failed(ref)) return nullptr;
    return AddElement(ref, what);
}

// Reads edge labels again only when a template list has changed. Modules and connectors are
// compared separately, so changing one does not reread the other.
void LevelManager::RefreshTrackSets() {
    engine::TemplateLibrary& templates = GetEngine().Templates();
    if (!SamePaths(_moduleEdgePaths, _trackModules)) {
        _moduleEdges.clear();
        // An unreadable module is left out, so places in _moduleEdges can differ from those in
        // _trackModules. The list index is passed along for that reason: if module 1 of 0, 1 and 2
        // fails, the entries kept still refer to 0 and 2.
        for (std::size_t i = 0; i < _trackModules.size(); ++i)
            if (auto edges = ReadModuleEdges(templates, _trackModules[i], static_cast<std::int32_t>(i))) _moduleEdges.push_back(*edges);
        // Records the whole list, failures included, so an unreadable module is not read again
        // until the list changes.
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

// The connector warning comes before the check for no track, since a level can have both problems:
// the connectors fail, then the plain layout does too.
void LevelManager::BuildGeneratedLoop() {
    const TrackPlan& track = _plan.track;
    if (track.connectorsCannotClose)
        engine::LogWarning("[LevelManager | BuildTrack] Level {}: no connectors close a loop; using the plain layout", _levelNumber);
    if (track.kind == TrackPlan::Kind::None) {
        engine::LogError("[LevelManager | BuildTrack] Level {}: the track modules cannot close a loop; the level has no track",
                         _levelNumber);
        // Leaves before the border is added, so a level without a loop has no border either.
        return;
    }
    if (track.candidateFallback)
        engine::LogWarning("[LevelManager | BuildTrack] Level {}: a piece had no matching candidate; the first closing set is used",
                           _levelNumber);

    // Built in plan order, because the order of the pieces decides the order in which their balls
    // are collected.
    for (const PlacedPiece& piece : track.pieces) {
        const bool isModule = piece.kind == PlacedPiece::Kind::Module;
        const auto& ref = (isModule ? _trackModules : _trackConnectors)[static_cast<std::size_t>(piece.templateIndex)];
        // A piece that cannot be built leaves a gap and the rest of the loop still goes up.
        if (_trackBalls && _trackBalls->Failed(ref)) continue;
        engine::Object* object = GetEngine().Templates().Instantiate(ref, &LevelRoot());  // logs file and problem
        if (!object) continue;
        _activeLevelElements.emplace_back(object);
        engine::Transform& t = object->GetTransform();
        // Only x and z come from the plan; the height is the one the template has under the level
        // root. PlacedRoot in the planner computes the same pose to predict the balls, so the two
        // must change together.
        t.SetPosition({piece.x, t.Position().y, piece.z});
        // Replaces the template's own rotation, so any tilt it had is dropped.
        t.SetEulerAngles({0, piece.turn, 0});
    }
    // Added after the pieces, because the planner puts the border's balls last.
    AddTrackPiece(_border, "border");
}
