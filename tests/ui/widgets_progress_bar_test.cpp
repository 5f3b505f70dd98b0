// The progress bar fills its share of the full width and shows the tip while filled at all.
#include "engine/ui/ui_fixture.h"

#include "ui/widgets/ProgressBar.h"

#include <ostream>
#include <string>

namespace ui_test {
namespace {

// Builds a bar whose fill starts 200 wide and 20 high, with a separate tip object. Tests set a
// progress value and read the outcome back from three places: the stored progress, the fill's size
// and whether the tip is active.
class ProgressBarTest : public UiTest {
protected:
    ProgressBarTest() {
        engine::Object& root = MakeBox("Bar", nullptr, {0, 0, 200, 20}).GetObject();
        // The root is inactive until the fill and tip are assigned, because the bar takes its full
        // width from the fill when it is created.
        root.SetActive(false);
        foreground = &MakeBox("Fill", &root, {0, 0, 200, 20});
        tip = &engine.CreateObject("Tip", &root);
        bar = &root.AddComponent<ProgressBar>();
        bar->_foreground = &foreground->GetObject();
        bar->_tip = tip;
        root.SetActive(true);
    }
    engine::RectTransform* foreground = nullptr;
    engine::Object* tip = nullptr;
    ProgressBar* bar = nullptr;
};

// No test code sets the width, so the 200 can only have come from the fill's rectangle.
TEST_F(ProgressBarTest, TakesTheFullWidthFromTheForegroundOnCreation) { EXPECT_FLOAT_EQ(bar->_width, 200); }

// stored is asked limited to the range 0 to 1, and width is stored times 200: 0.25 gives 50 and
// 0.001 gives 0.2. The tip is expected for any stored value above 0, however small.
struct ProgressCase {
    const char* name;
    float asked;
    float stored;
    float width;
    bool tip;
    friend void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }
};

class ProgressCases : public ProgressBarTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressCases, ClampsFillsAndShowsTheTip) {
    // Starts the tip in the opposite state, so SetProgress has to switch it for the check to pass.
    tip->SetActive(!GetParam().tip);
    bar->SetProgress(GetParam().asked);
    EXPECT_FLOAT_EQ(bar->Progress(), GetParam().stored);
    EXPECT_NEAR(foreground->Size().x, GetParam().width, 1e-4f);
    EXPECT_FLOAT_EQ(foreground->Size().y, 20) << "height kept";
    EXPECT_EQ(tip->ActiveSelf(), GetParam().tip);
}

INSTANTIATE_TEST_SUITE_P(Values, ProgressCases,
                         ::testing::Values(ProgressCase{"AboveOneIsFull", 1.5f, 1, 200, true},
                                           ProgressCase{"Full", 1, 1, 200, true},
                                           ProgressCase{"Quarter", 0.25f, 0.25f, 50, true},
                                           ProgressCase{"EmptyHidesTheTip", 0, 0, 0, false},
                                           ProgressCase{"BelowZeroIsEmpty", -0.5f, 0, 0, false},
                                           ProgressCase{"ASliverShowsTheTip", 0.001f, 0.001f, 0.2f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The full width is now 80, so half progress gives 40; with the width taken at creation it would
// be 100.
TEST_F(ProgressBarTest, NewWidthAppliesFromTheNextProgress) {
    bar->SetWidth(80);
    bar->SetProgress(0.5f);
    EXPECT_FLOAT_EQ(foreground->Size().x, 40);
}

}  // namespace
}  // namespace ui_test
