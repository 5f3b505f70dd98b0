// SheenFX sweeps its streak across the mask from outside one edge to outside the other.
#include "engine/ui/ui_fixture.h"

#include "engine/ui/RectMask.h"
#include "ui/widgets/SheenFX.h"

#include <ostream>
#include <string>

namespace ui_test {
namespace {

struct SweepCase {
    const char* name;
    Direction direction;
    engine::UiRect start;  // the streak in canvas units; the mask spans (0, 0)-(200, 100)
    engine::UiRect end;
    friend void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }
};

class SheenTest : public UiTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(SheenTest, StartsOutsideOneEdgeAndEndsOutsideTheOther) {
    // Pivot at its centre, where the sweep's positions are measured from.
    engine::RectTransform& mask = MakeRect("Mask", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 50}, {200, 100});
    auto& rectMask = mask.GetObject().AddComponent<engine::RectMask>();
    engine::RectTransform& streak = MakeBox("Streak", &mask.GetObject(), {0, 0, 20, 30});
    streak.GetObject().SetActive(false);
    auto& sheen = streak.GetObject().AddComponent<SheenFX>();
    sheen._mask = &rectMask;
    sheen._duration = 0.5f;
    sheen._delayMin = sheen._delayMax = 0.1f;
    sheen._animationDirection = GetParam().direction;
    streak.GetObject().SetActive(true);
    ExpectRect(CanvasBounds(streak), GetParam().start, "start");
    Frames(6 + 31);  // the pause, then the sweep
    ExpectRect(CanvasBounds(streak), GetParam().end, "end");
}

INSTANTIATE_TEST_SUITE_P(Directions, SheenTest,
                         ::testing::Values(SweepCase{"Right", Direction::Right, {-40, 35, 20, 30}, {200, 35, 20, 30}},
                                           SweepCase{"Left", Direction::Left, {220, 35, 20, 30}, {-20, 35, 20, 30}},
                                           SweepCase{"Up", Direction::Up, {90, -60, 20, 30}, {90, 100, 20, 30}},
                                           SweepCase{"Down", Direction::Down, {90, 130, 20, 30}, {90, -30, 20, 30}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui_test
