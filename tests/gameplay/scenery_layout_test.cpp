// Scenery round a level: clear of every floor piece, out as far as the camera sees, tall
// props only away from the track and never on the camera's side, and the same every time.
#include "gameplay/colors/SceneryLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// An 18 x 18 track of 6 x 6 tiles with the middle one missing, as generated levels are.
std::vector<SceneryRect> RingOfTiles() {
    std::vector<SceneryRect> floors;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != 1 || j != 1) {
                // The tiles start at -9, -3 and 3 on both axes, so the floor spans -9 to 9 and the
                // hole is the square from -3 to 3.
                const float x = -9.0f + 6.0f * static_cast<float>(i), z = -9.0f + 6.0f * static_cast<float>(j);
                floors.push_back({x, z, x + 6, z + 6});
            }
    return floors;
}

// Distance on the ground plane, height ignored. On each axis at most one difference is positive,
// and inside the rectangle both axes give 0. For the tile from (3, 3) to (9, 9) and a point at x
// 12, z 13, dx is 3 and dz is 4, so the result is 5.
float DistanceTo(const SceneryRect& r, engine::Vec3 p) {
    const float dx = std::max({r.minX - p.x, 0.0f, p.x - r.maxX});
    const float dz = std::max({r.minZ - p.z, 0.0f, p.z - r.maxZ});
    return std::sqrt(dx * dx + dz * dz);
}

TEST(SceneryLayout, SpotsKeepClearOfTheFloorAndWithinReach) {
    const auto floors = RingOfTiles();
    SceneryLayoutSettings settings;
    settings.reach = 6;
    std::vector<ScenerySpot> spots;
    LayOutScenery(floors, settings, spots);
    // Without a minimum the checks in the loop could pass on an empty list.
    ASSERT_GT(spots.size(), 20u);
    bool inTheMiddle = false;
    for (const ScenerySpot& s : spots) {
        float nearest = 1e9f;
        for (const SceneryRect& r : floors) nearest = std::min(nearest, DistanceTo(r, s.position));
        EXPECT_GE(nearest, settings.clearance) << s.position.x << "," << s.position.z;
        // Reach is measured from the outline of the whole track, not from the nearest tile, so
        // spots in the hole are at distance 0.
        EXPECT_LE(DistanceTo({-9, -9, 9, 9}, s.position), settings.reach) << s.position.x << "," << s.position.z;
        // Checked in both directions: a spot that meets both conditions must be tall, and one that
        // fails either must not be. The camera's side is below z -9, the track's near edge.
        EXPECT_EQ(s.tall, nearest >= settings.nearBand && s.position.z >= -9) << s.position.x << "," << s.position.z;
        if (s.tall) {
            EXPECT_GE(s.position.z, -9) << "no tall prop between the camera and the car";
        }
        inTheMiddle |= std::abs(s.position.x) < 3 && std::abs(s.position.z) < 3;
        EXPECT_GE(s.size, 0);
        EXPECT_LT(s.size, 1);
    }
    EXPECT_TRUE(inTheMiddle) << "the hole in the middle of the track is dressed too";
}

TEST(SceneryLayout, AWiderViewReachesFurtherAndTheSameInputsGiveTheSameSpots) {
    // 9:16 and 9:21 portrait, a 16:9 desktop window, 11 units from the car.
    const float portrait = VisibleHalfWidth(62, 9.0f / 16, 11), tall = VisibleHalfWidth(62, 9.0f / 21, 11);
    const float desktop = VisibleHalfWidth(62, 16.0f / 9, 11);
    // Half the width is distance times the tangent of half the vertical angle times the aspect,
    // here about 3.72. The desktop aspect is 256/81, or 3.16, times the portrait one, hence the
    // factor 3 below.
    EXPECT_NEAR(portrait, 11 * std::tan(31 * 3.14159265f / 180) * 9 / 16, 1e-4f);
    EXPECT_LT(tall, portrait);
    EXPECT_GT(desktop, 3 * portrait);

    const auto floors = RingOfTiles();
    SceneryLayoutSettings narrow, wide;
    narrow.reach = portrait + 1.5f;
    wide.reach = desktop + 1.5f;
    std::vector<ScenerySpot> a, b, again;
    LayOutScenery(floors, narrow, a);
    LayOutScenery(floors, wide, b);
    // Repeated after the wide layout, so state carried over from one call to the next would show
    // up as a difference.
    LayOutScenery(floors, narrow, again);
    EXPECT_GT(b.size(), a.size() * 2);
    ASSERT_EQ(again.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(again[i].position, a[i].position);
        EXPECT_EQ(again[i].pick, a[i].pick);
    }
    narrow.seed = 2;
    LayOutScenery(floors, narrow, again);
    EXPECT_NE(again.front().position, a.front().position) << "another seed, another arrangement";
}

TEST(SceneryLayout, NoFloorsNoSpots) {
    // The list starts with one entry, so the test fails if a call without floors returns early and
    // leaves old spots in place.
    std::vector<ScenerySpot> spots{ScenerySpot{}};
    LayOutScenery({}, SceneryLayoutSettings{}, spots);
    EXPECT_TRUE(spots.empty());
}

}  // namespace
