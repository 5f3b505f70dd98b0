// The game scene file as shipped: its consent wiring gates the start-up on the terms popup.
#include "consent_fixture.h"

#include "engagement/rate/RateGameHelper.h"
#include "engine/core/AssetRoot.h"

namespace {

// Runs the shipped scene from a copy in the test engine's asset root, so the shipped files
// themselves are only read.
class MainSceneConsentTest : public ConsentFixture {
protected:
    // Fills gdpr, so a test calls this before it uses that pointer.
    void LoadMainScene() {
        const std::filesystem::path root = env.engine->AssetRoot();
        std::filesystem::create_directories(root / "scenes");
        const std::filesystem::path shipped(engine::DefaultAssetRoot());
        // Without an overwrite option this copy throws if the target exists, so one test can load
        // the scene this way once.
        std::filesystem::copy_file(shipped / "scenes" / "Main.json", root / "scenes" / "Main.json");
        // The scene instantiates the level, the car and the cameras from the shipped templates.
        std::filesystem::copy(shipped / "templates", root / "templates", std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(env.engine->LoadScene("Main")) << "every object of the scene loads";
        // One frame lets the scene's objects start before the manager is looked up.
        env.RunFrames(1);
        gdpr = env.engine->FindComponent<GdprManager>();
        ASSERT_NE(gdpr, nullptr);
    }
    GdprManager* gdpr = nullptr;
};

TEST_F(MainSceneConsentTest, FirstStartShowsTheTermsAndAcceptingStartsTheGame) {
    LoadMainScene();
    // The popups are taken from the manager's own fields, because the references written in the
    // scene file are what is being tested.
    Popup* terms = gdpr->_termsOfServicePopup.Get();
    ASSERT_NE(terms, nullptr);
    EXPECT_NE(gdpr->_permissionInfoPopup.Get(), nullptr);
    EXPECT_NE(gdpr->_permissionSettingsPopup.Get(), nullptr);
    EXPECT_EQ(terms->GetObject().Parent()->Name(), "PopupCanvas");
    EXPECT_EQ(Controller().GetCurrentPopup(), terms);
    // This line is logged when the terms popup is missing, so its absence shows that the reference
    // was resolved.
    EXPECT_EQ(env.log.Count("the terms gate stays closed"), 0);
    ASSERT_TRUE(RunUntilState(terms, State::Active));
    Tap(terms->GetComponent<TermsOfServicePopup>()->_acceptButton.Get());
    env.RunFrames(2);
    EXPECT_EQ(env.log.Count("[AppFoundation | Init] Application initialised"), 1);
    // The scene must also carry the rating helper with a template name filled in.
    const auto* rate = env.engine->FindComponent<RateGameHelper>();
    ASSERT_NE(rate, nullptr);
    EXPECT_FALSE(rate->_popupTemplate.empty());
}

}  // namespace
