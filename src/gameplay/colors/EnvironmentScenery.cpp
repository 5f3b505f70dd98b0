#include "gameplay/colors/EnvironmentScenery.h"

#include "engine/core/SpareBuffers.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/ScreenInfo.h"
#include "gameplay/camera/CameraControl.h"
#include "gameplay/colors/GameEnvironmentManager.h"
#include "gameplay/colors/GameIncludeForEnvironment.h"

#include <algorithm>
#include <memory>
#include <cmath>

void EnvironmentScenery::Register(engine::ComponentRegistry& registry) {
    registry.Register<EnvironmentScenery>("EnvironmentScenery")
        .Field("_smallProps", &EnvironmentScenery::_smallProps)
        .Field("_tallProps", &EnvironmentScenery::_tallProps)
        .Field("_smallScale", &EnvironmentScenery::_smallScale)
        .Field("_tallScale", &EnvironmentScenery::_tallScale)
        .Field("_spacing", &EnvironmentScenery::_spacing)
        .Field("_smallDensity", &EnvironmentScenery::_smallDensity)
        .Field("_tallDensity", &EnvironmentScenery::_tallDensity)
        .Field("_minReach", &EnvironmentScenery::_minReach)
        .Field("_seed", &EnvironmentScenery::_seed)
        .Field("_floorMaterial", &EnvironmentScenery::_floorMaterial);
}

bool EnvironmentScenery::BelongsToActiveEnvironment() const {
    // The same rule by which the environment's root removes itself before its first tick.
    const GameIncludeForEnvironment* include = GetComponent<GameIncludeForEnvironment>();
    const std::int32_t active = GameEnvironmentManager::ActiveEnvironment();
    return !include || (include->_includeForEnvironments & active) == active;
}

void EnvironmentScenery::CollectFloors(std::vector<SceneryRect>& out, std::vector<engine::MeshRenderer*>& renderers) const {
    out.clear();
    // The level's root: the highest ancestor, so the track beside this environment is found.
    const engine::Object* root = &GetObject();
    while (root->Parent()) root = root->Parent();
    renderers.clear();
    root->GetComponentsInChildren(renderers);
    for (const engine::MeshRenderer* renderer : renderers) {
        if (renderer->MaterialName() != _floorMaterial) continue;
        const engine::Transform& t = renderer->GetTransform();
        const engine::Vec3 size = renderer->Description().size;
        const engine::Vec3 scale = t.LossyScale();
        const engine::Vec3 centre = t.Position();
        SceneryRect r{centre.x, centre.z, centre.x, centre.z};
        for (const float sx : {-0.5f, 0.5f})
            for (const float sz : {-0.5f, 0.5f}) {
                const engine::Vec3 corner =
                    centre + engine::Rotate(t.Rotation(), {sx * size.x * scale.x, 0, sz * size.z * scale.z});
                r.minX = std::min(r.minX, corner.x), r.maxX = std::max(r.maxX, corner.x);
                r.minZ = std::min(r.minZ, corner.z), r.maxZ = std::max(r.maxZ, corner.z);
            }
        out.push_back(r);
    }
}

float EnvironmentScenery::Reach() const {
    const CameraControl* control = GetEngine().FindComponent<CameraControl>();
    const engine::Camera* camera = control ? control->GetComponent<engine::Camera>() : nullptr;
    if (!camera) return _minReach;
    const engine::Vec2 pixels = engine::ScreenInfo::Of(GetEngine()).PixelSize();
    const float aspect = pixels.y > 0 ? pixels.x / pixels.y : 0.5625f;
    // The car sits on the outer lane near the floor's edge; the camera is the fast framing's
    // distance from it (the further one, which sees more).
    const float distance = std::max(engine::Length(control->_positionOffsetFrom), engine::Length(control->_positionOffsetTo));
    return std::max(_minReach, VisibleHalfWidth(camera->FieldOfView(), aspect, distance) + 1.5f);
}

namespace {
struct PropFileRead {};  // marks a prop template as parsed by the library
}  // namespace

void EnvironmentScenery::OnCreate() {
    // Every environment's props are parsed the first time any level has them, dressed or not:
    // a level in an environment not shown yet parses nothing. A later level's check is a hit.
    auto& library = GetEngine().Templates();
    for (const auto* props : {&_smallProps, &_tallProps})
        for (const engine::TemplateRef& prop : *props)
            if (!prop.Empty())
                library.Derived<PropFileRead>(prop.path, [&] {
                    library.Load(prop.path);  // logs a bad file, as instantiating it would
                    return std::make_unique<PropFileRead>();
                });
    if (!BelongsToActiveEnvironment() || (_smallProps.empty() && _tallProps.empty())) return;
    // Working lists only while dressing, handed back after: the next level's scenery is made
    // before this one goes, and takes the same lists, grown to the largest level so far.
    Buffers lists = engine::SpareBuffers<Buffers>::Take();
    Dress(lists);
    lists.floors.clear();
    lists.spots.clear();
    lists.renderers.clear();
    engine::SpareBuffers<Buffers>::Keep(std::move(lists));
}

void EnvironmentScenery::Dress(Buffers& lists) {
    std::vector<SceneryRect>& floors = lists.floors;
    CollectFloors(floors, lists.renderers);
    if (floors.empty()) return;  // nothing to dress round (a test scene, a level without track)
    SceneryLayoutSettings settings;
    settings.spacing = _spacing;
    settings.nearDensity = _smallProps.empty() ? 0 : _smallDensity;
    settings.tallDensity = _tallProps.empty() ? 0 : _tallDensity;
    settings.reach = Reach();
    settings.seed = static_cast<std::uint32_t>(_seed);
    std::vector<ScenerySpot>& spots = lists.spots;
    LayOutScenery(floors, settings, spots);
    auto& templates = GetEngine().Templates();
    for (const ScenerySpot& spot : spots) {
        const auto& kinds = spot.tall ? _tallProps : _smallProps;
        const engine::Vec2 range = spot.tall ? _tallScale : _smallScale;
        engine::Object* prop = templates.Instantiate(kinds[spot.pick % kinds.size()], &GetObject());
        if (!prop) return;  // the library logged the file; one line is enough
        const float s = range.x + (range.y - range.x) * spot.size;
        engine::Transform& t = prop->GetTransform();
        t.SetPosition(spot.position);
        t.SetLocalRotation(engine::Quat::Euler({0, spot.yawDegrees, 0}));
        t.SetLocalScale({s, s, s});
        ++_placed;
    }
}
