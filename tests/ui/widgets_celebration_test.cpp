// Celebration: confetti from a fixed pool that flies up, falls and is put away; fireworks
// only while their gate (the new-best badge) shows; the same burst every time, allocation-free.
#include "engine/ui/ui_fixture.h"

#include "support/CountingAllocator.h"
#include "ui/widgets/Celebration.h"

#include <vector>

namespace ui_test {
namespace {

// Puts a celebration with 40 confetti pieces on an area that fills its parent, with a separate
// object as the gate for fireworks. Tests start a burst, step frames and watch two things: the
// count of live pieces and the positions of the active paper objects.
class CelebrationTest : public UiTest {
protected:
    CelebrationTest() {
        engine::RectTransform& area = MakeRect("Area", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Inactive while the component is added, so the piece count and the gate are set before
        // activation.
        area.GetObject().SetActive(false);
        gate = &engine.CreateObject("NewBest", canvasObject);
        celebration = &area.GetObject().AddComponent<Celebration>();
        celebration->_pieceCount = 40;
        celebration->_fireworksGate = gate;
        area.GetObject().SetActive(true);
        Frames(1);
    }
    // Returns active paper pieces in child order, so equal indices in two snapshots mean the same
    // piece as long as the same pieces are active.
    std::vector<engine::Vec2> PaperPositions() const {
        std::vector<engine::Vec2> out;
        for (engine::Object* child : celebration->GetObject().Children())
            if (child->Name() == "Paper" && child->ActiveSelf())
                out.push_back(child->GetComponent<engine::RectTransform>()->AnchoredPosition());
        return out;
    }

    engine::Object* gate = nullptr;
    Celebration* celebration = nullptr;
};

TEST_F(CelebrationTest, ConfettiFliesUpFromTheBottomCornersFallsAndIsPutAway) {
    EXPECT_EQ(celebration->LivePieces(), 0) << "nothing shows before a burst";
    celebration->Confetti();
    EXPECT_EQ(celebration->LivePieces(), 40);
    const auto start = PaperPositions();
    ASSERT_EQ(start.size(), 40u);
    for (const engine::Vec2 p : start) EXPECT_LT(p.y, 0) << "launched from the lower half";
    Frames(20);
    const auto rising = PaperPositions();
    // Each piece is compared with its own start and must have climbed more than 100 units in 20
    // frames.
    for (std::size_t i = 0; i < start.size(); ++i) EXPECT_GT(rising[i].y, start[i].y + 100) << i;
    Frames(60 * 4);
    EXPECT_EQ(celebration->LivePieces(), 0);
    EXPECT_TRUE(PaperPositions().empty()) << "spent pieces are inactive";
}

TEST_F(CelebrationTest, FireworksGoOffOnlyWhileTheirGateShowsOneBurstAfterAnother) {
    gate->SetActive(false);
    celebration->Fireworks();
    Frames(60);
    EXPECT_EQ(celebration->LivePieces(), 0) << "no new best, no fireworks";
    gate->SetActive(true);
    celebration->Fireworks();
    Frames(2);
    // Taken two frames in, with the first burst out. The count can exceed it 24 frames later only
    // if new pieces join those still alive.
    const int first = celebration->LivePieces();
    EXPECT_GT(first, 10);
    Frames(24);
    EXPECT_GT(celebration->LivePieces(), first) << "a second burst follows";
    Frames(60 * 3);
    EXPECT_EQ(celebration->LivePieces(), 0);
}

TEST_F(CelebrationTest, EveryBurstIsTheSameAndAllocatesNothing) {
    celebration->Confetti();
    Frames(30);
    const auto first = PaperPositions();
    // Lets the first burst end, so the second starts with all its pieces put away again.
    Frames(60 * 4);
    // Opened after the first burst, so only the repeat is measured. The count is read before
    // PaperPositions runs again, because that builds a vector.
    test::AllocationScope scope;
    celebration->Confetti();
    gate->SetActive(true);
    // Fireworks run alongside this time, and the confetti must still match the run without them.
    celebration->Fireworks();
    Frames(30);
    EXPECT_EQ(scope.Count(), 0u);
    const auto again = PaperPositions();
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_FLOAT_EQ(again[i].x, first[i].x) << i;
        EXPECT_FLOAT_EQ(again[i].y, first[i].y) << i;
    }
}

}  // namespace
}  // namespace ui_test
