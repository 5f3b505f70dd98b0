#pragma once
// Where an environment's scenery stands round a level: spots on a jittered grid round the
// track's floor, out as far as the camera can see beside the track (VisibleHalfWidth), so a
// narrow portrait frame and a wide desktop window both show the place. Spots keep clear of
// every floor piece; near the floor they take small props, further out tall ones, and on
// the camera's side (low z: the camera follows from behind) only small ones, which never
// stand between the camera and the car. The spots depend only on the floors, the settings
// and the seed: the level's own random sequence is not drawn from.
#include "engine/core/Math.h"

#include <cstdint>
#include <span>
#include <vector>

struct SceneryRect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

struct ScenerySpot {
    engine::Vec3 position;
    float yawDegrees = 0;
    float size = 0;      // 0..1: where in its kind's scale range the prop stands
    bool tall = false;   // far enough out for a tall prop
    std::uint32_t pick = 0;  // chooses the prop among its kind
};

struct SceneryLayoutSettings {
    float spacing = 2.0f;      // between grid points
    float clearance = 1.3f;    // from any floor piece
    float nearBand = 3.5f;     // nearer than this to the floor: small props only
    float reach = 6.0f;        // how far out from the floor's outline spots go
    float nearDensity = 0.5f;  // share of the grid points that get a prop
    float tallDensity = 0.3f;
    std::uint32_t seed = 1;
};

// Half the width the camera sees across its view at `distance`, from its vertical field of
// view and the frame's aspect (width / height).
float VisibleHalfWidth(float verticalFovDegrees, float aspect, float distance);

// Fills `out` (cleared first); nothing without floors.
void LayOutScenery(std::span<const SceneryRect> floors, const SceneryLayoutSettings& settings,
                   std::vector<ScenerySpot>& out);
