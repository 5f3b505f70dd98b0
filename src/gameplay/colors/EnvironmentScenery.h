#pragma once
// On an environment's root: when the level is built with this environment, dresses the
// ground round the track with its props, placed by SceneryLayout from the track's floor
// pieces (renderers of `_floorMaterial`) and from how wide the main camera sees at the
// current aspect. Small props stand near the track, tall ones further out. The props are
// pictures only (no colliders): the level plays the same with or without them.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Templates.h"
#include "gameplay/colors/SceneryLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
class MeshRenderer;
}  // namespace engine

class EnvironmentScenery final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    // The floor pieces of the level this object belongs to, as rectangles in x and z;
    // `renderers` is the caller's room for the search.
    void CollectFloors(std::vector<SceneryRect>& out, std::vector<engine::MeshRenderer*>& renderers) const;
    // How far out beside the track the props go: what the main camera sees beside the car
    // at the current aspect, plus a margin (at least `_minReach`).
    float Reach() const;
    int PlacedCount() const { return _placed; }

    std::vector<engine::TemplateRef> _smallProps;
    std::vector<engine::TemplateRef> _tallProps;
    engine::Vec2 _smallScale{0.8f, 1.2f};
    engine::Vec2 _tallScale{0.8f, 1.2f};
    float _spacing = 2.0f;
    float _smallDensity = 0.5f;
    float _tallDensity = 0.3f;
    float _minReach = 5.0f;
    std::int32_t _seed = 1;
    std::string _floorMaterial = "Track";

protected:
    void OnCreate() override;

private:
    bool BelongsToActiveEnvironment() const;
    int _placed = 0;

    struct Buffers {
        std::vector<SceneryRect> floors;
        std::vector<ScenerySpot> spots;
        std::vector<engine::MeshRenderer*> renderers;
    };
    void Dress(Buffers& lists);
};
