// The cross-promotion panel: display conditions, the four selection rules over several panels,
// the fade-in and its impression, and the tap (launch, store page, analytics).
#include "../gameplay/GameTestEnvironment.h"

#include "analytics/sessions/PlaySessionTrackingService.h"
#include "analytics/standard/StandardAnalytics.h"
#include "bootstrap/AppFoundation.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engagement/platform/PlatformService.h"
#include "engagement/xpromo/CrossPromoPanelManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/system/AtomicFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "foundation/services/ServiceManager.h"
#include "platform/bridge/BridgeObject.h"
#include "platform/url/OpenUrl.h"
#include "screens/CustomCrossPromoPanelManager.h"
#include "support/CountingAllocator.h"
#include "support/TemporaryFolder.h"
#include "util/BuildSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Panel = Vantorel::CrossPromoPanelManager;
using Config = Panel::CrossPromoConfig;
using Condition = Panel::eCondition;
using Rule = Panel::eSelectionRule;

// Builds a promotion whose texts carry the index, so that a wrong pick shows in a failed check.
// The store address differs from what the page prefix and package name would give, which lets a
// test tell the two ways of opening a page apart.
Config Game(int index, Condition condition = Condition::AndroidOnly, std::string metaData = "") {
    Config config;
    config._gameName = "Game " + std::to_string(index);
    config._video = "Videos/Game" + std::to_string(index) + ".mp4";
    config._conditions = {condition, std::move(metaData)};
    config._androidPackgeName = "com.quillferngames.testgame" + std::to_string(index);
    config._androidStoreURL = "https://store.example/testgame" + std::to_string(index);
    config._context = "menu_panel";
    config._fromGame = "tumbleroo";
    config._toGame = "testgame" + std::to_string(index);
    config._creativeId = "creative" + std::to_string(index);
    config._deepLink = "testgame://start";
    return config;
}

// Starts the application's services with a data folder, a link opener and a shared panel state of
// its own, and puts the replaced settings back afterwards.
class CrossPromoTest : public ::testing::Test {
protected:
    CrossPromoTest() {
        // The last shown indices are static and outlive a panel, so a cycle would otherwise go on
        // from where another test stopped.
        Panel::ResetSharedState();
        // The data folder is redirected before the services start, so that saved data and
        // launchers are looked for in the temporary folder and not in the user's own.
        if (const char* old = std::getenv("XDG_DATA_HOME")) _previousXdg = old;
        ::setenv("XDG_DATA_HOME", _home.Path().c_str(), 1);
        Vantorel::AppFoundation::BaseInit();
        Vantorel::AppFoundation::Init();
        // Drops whatever the start of the services recorded, so the tests can count from zero.
        platform::ClearRecordedBridgeCalls();
        Vantorel::StandardAnalytics::ClearRecentEvents();
        // Records the address and reports success instead of opening a browser. The lambda holds
        // this, so the destructor has to put the previous opener back.
        _previousOpener = platform::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // The platform service appends the package name to this prefix, and the tap test compares
        // the complete address.
        util::SetBuildSetting("store.pageUrlPrefix", "https://play.google.com/store/apps/details?id=");
        _menu = &env.engine->CreateObject("Menu");
    }
    ~CrossPromoTest() override {
        platform::SetUrlOpener(_previousOpener);
        util::ClearBuildSettingOverrides();
        // A variable that was not set before is removed again, since an empty value is not the
        // same as an absent one.
        if (_previousXdg)
            ::setenv("XDG_DATA_HOME", _previousXdg->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        Panel::ResetSharedState();
    }

    // A panel with its button and labels, picked at its first tick.
    template <class T = CustomCrossPromoPanelManager>
    T& MakePanel(const std::string& name, Rule rule, std::vector<Config> configs) {
        engine::Object& object = env.engine->CreateObject(name, _menu);
        // Held inactive until the rule and the promotions are filled in, because activation sets
        // off the choice of a game.
        object.SetActive(false);
        object.AddComponent<engine::CanvasGroup>();
        // The panel is given no references to its children and finds them itself, so their names
        // matter.
        env.engine->CreateObject("Button", &object).AddComponent<engine::Button>();
        env.engine->CreateObject("XPromoGameLabel", &object).AddComponent<engine::Text>();
        env.engine->CreateObject("PlayLabel", &object).AddComponent<engine::Text>().SetText("Play");
        T& panel = object.AddComponent<T>();
        panel._selectionRule = rule;
        panel._configs = std::move(configs);
        object.SetActive(true);
        // The pick is made at the first tick, so after this frame the caller can read the index at
        // once.
        env.RunFrames(1);
        return panel;
    }

    // On the desktop a game counts as installed when a launcher named after its package lies in
    // the applications folder of the data home. A failed ASSERT only leaves this helper, not the
    // calling test.
    void Install(const Config& config) {
        std::filesystem::create_directories(_home / "applications");
        ASSERT_TRUE(engine::WriteTextFileAtomic(_home / "applications" / (config._androidPackgeName + ".desktop"),
                                                "[Desktop Entry]\nType=Application\nName=Fake\nExec=true\n"));
    }
    // The first entry is the pick the panel already shows, so a count of 4 makes three updates.
    // The panel must have had its first tick.
    static std::vector<std::int32_t> Picks(Panel& panel, int count) {
        std::vector<std::int32_t> picks{panel.GetActiveCrossPromoIndex()};
        for (int i = 1; i < count; ++i) {
            panel.UpdateCreative();
            picks.push_back(panel.GetActiveCrossPromoIndex());
        }
        return picks;
    }
    // Neither lookup is checked, so this is for panels that have a "Button" child, as those from
    // MakePanel do.
    static engine::Button& ButtonOf(Panel& panel) { return *panel.GetObject().FindChild("Button")->GetComponent<engine::Button>(); }
    static std::size_t Calls(const std::string& method) {
        std::size_t n = 0;
        for (const auto& call : platform::RecordedBridgeCalls()) n += call.method == method ? 1 : 0;
        return n;
    }
    // The pointers lead into the analytics service's own list of events, so use them before
    // anything more is tracked.
    static std::vector<const Vantorel::TrackedEvent*> Followed() {
        std::vector<const Vantorel::TrackedEvent*> events;
        for (const auto& e : Vantorel::StandardAnalytics::RecentEvents())
            if (e.name == "xpromo_followed") events.push_back(&e);
        return events;
    }
    // The level counter in this store is what the level conditions are compared with.
    static ProgressDataStore& Progress() { return *PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>(); }

    GameTestEnvironment env;
    std::vector<std::string> opened;

private:
    test::TemporaryFolder _home;
    std::optional<std::string> _previousXdg;
    platform::UrlOpener _previousOpener;
    engine::Object* _menu = nullptr;
};

// The last index is kept under the path of the panel's object, so panels in different places do
// not move each other on.
TEST_F(CrossPromoTest, CycleShowsEachInTurnAndEveryPanelKeepsItsOwnTurn) {
    const std::vector<Config> games{Game(0), Game(1), Game(2)};
    Panel& first = MakePanel("First", Rule::Cycle, games);
    EXPECT_EQ(Picks(first, 4), (std::vector<std::int32_t>{0, 1, 2, 0}));
    Panel& second = MakePanel("Second", Rule::Cycle, games);
    EXPECT_EQ(Picks(second, 2), (std::vector<std::int32_t>{0, 1})) << "another path starts its own cycle";
    // The first panel stood at 0 and the second has since moved to 1. With a shared sequence the
    // first would now show 2.
    first.UpdateCreative();
    EXPECT_EQ(first.GetActiveCrossPromoIndex(), 1);
    EXPECT_EQ(first.GetObject().FindChild("XPromoGameLabel")->GetComponent<engine::Text>()->GetText(), "Game 1");
}

// The picks come from one sequence in the order they are made: first 0, second 1, first 2, and
// then the second wraps round to 0.
TEST_F(CrossPromoTest, GlobalCycleSharesOneSequenceAcrossPanels) {
    const std::vector<Config> games{Game(0), Game(1), Game(2)};
    Panel& first = MakePanel("First", Rule::GlobalCycle, games);
    Panel& second = MakePanel("Second", Rule::GlobalCycle, games);
    first.UpdateCreative();
    second.UpdateCreative();
    EXPECT_EQ(first.GetActiveCrossPromoIndex(), 2);
    EXPECT_EQ(second.GetActiveCrossPromoIndex(), 0);
    EXPECT_EQ(Panel::kLastShownPromoGlobal, 0);
}

TEST_F(CrossPromoTest, ACycleStepsOverAnIneligibleGameAndWrapsToTheFirstEligible) {
    Panel& panel = MakePanel("Panel", Rule::Cycle, {Game(0), Game(1, Condition::iOSOnly), Game(2)});
    // The iOS condition does not hold here, so index 1 is left out and the step from 2 wraps round
    // to 0.
    EXPECT_EQ(Picks(panel, 3), (std::vector<std::int32_t>{0, 2, 0}));
    // A last-shown index that is no longer eligible starts again at the first eligible one.
    Panel::kLastShownPromo[Panel::kLastShownPromo.begin()->first] = 1;
    // Stepping on from 1 would give 2. The 0 shows that an index that is no longer eligible
    // restarts the cycle instead of continuing it.
    panel.UpdateCreative();
    EXPECT_EQ(panel.GetActiveCrossPromoIndex(), 0);
}

TEST_F(CrossPromoTest, FirstAndRandomChooseOnlyAmongEligibleGames) {
    Panel& first = MakePanel("First", Rule::First, {Game(0, Condition::iOSOnly), Game(1), Game(2)});
    // The first rule keeps no position: an update gives index 1 again, the lowest eligible one.
    EXPECT_EQ(Picks(first, 3), (std::vector<std::int32_t>{1, 1, 1}));
    Panel& random = MakePanel("Random", Rule::Random, {Game(0), Game(1, Condition::iOSOnly), Game(2)});
    // With 200 draws from two games, the chance of one never coming up is negligible, so the check
    // for both is dependable.
    const std::vector<std::int32_t> picks = Picks(random, 200);
    EXPECT_EQ(std::set<std::int32_t>(picks.begin(), picks.end()), (std::set<std::int32_t>{0, 2}));
}

// Asks the conditions directly, without a pick, so that each case shows one condition at one
// level.
TEST_F(CrossPromoTest, ConditionsFollowTheInstallTheSessionFlagAndTheLevelRecord) {
    struct Case {
        const char* what;
        Config config;
        std::int32_t levelCounter;
        bool holds;
    };
    // Index 7 is used by no other case, so the launcher written here cannot make another game
    // count as installed.
    Config installed = Game(7, Condition::Installed);
    Install(installed);
    // Copied after the launcher is written: the same package then has to give opposite answers to
    // the two conditions.
    Config installedElsewhere = installed;
    installedElsewhere._conditions._condition = Condition::NotInstalled;
    Config shown = Game(2, Condition::OncePerSession);
    shown._shown = true;
    const std::vector<Case> cases{
        {"an installed game is Installed", installed, 1, true},
        {"an installed game is not NotInstalled", installedElsewhere, 1, false},
        {"a game with no launcher is NotInstalled", Game(1, Condition::NotInstalled), 1, true},
        {"a game with no launcher is not Installed", Game(1, Condition::Installed), 1, false},
        {"OncePerSession holds while not shown", Game(2, Condition::OncePerSession), 1, true},
        {"OncePerSession fails once shown", shown, 1, false},
        {"AndroidOnly holds", Game(3, Condition::AndroidOnly), 1, true},
        {"iOSOnly never holds", Game(3, Condition::iOSOnly), 1, false},
        {"MinLevel 5 fails at 4", Game(4, Condition::MinLevel, "5"), 4, false},
        {"MinLevel 5 holds at 5", Game(4, Condition::MinLevel, "5"), 5, true},
        {"MaxLevel 10 holds at 10", Game(5, Condition::MaxLevel, "10"), 10, true},
        {"MaxLevel 10 fails at 11", Game(5, Condition::MaxLevel, "10"), 11, false},
        {"absent level metadata holds", Game(6, Condition::MaxLevel), 99, true},
        {"metadata that is no number fails", Game(6, Condition::MinLevel, "5a"), 99, false},
    };
    // An empty panel is enough: it has to exist because the level conditions are answered by a
    // registered panel.
    MakePanel("Panel", Rule::First, {});
    for (const Case& c : cases) {
        // Set anew before each case, because the condition reads the current record when it is
        // asked.
        Progress().SetLevelCounter(c.levelCounter);
        // Both limits are inclusive: 5 passes a minimum of 5 and 10 a maximum of 10. Missing
        // metadata sets no limit, while "5a" fails even at level 99, because the whole text has to
        // be a number.
        EXPECT_EQ(c.config.AreConditionsFulfilled(), c.holds) << c.what;
    }
}

TEST_F(CrossPromoTest, LevelConditionsAreTheGamesToAnswer) {
    // The base panel has no level record to look at, so it logs that the game must supply the
    // check and answers no.
    MakePanel<Panel>("Base", Rule::First, {});
    EXPECT_FALSE(Game(0, Condition::MinLevel, "1").AreConditionsFulfilled());
    EXPECT_EQ(env.log.Count("[CrossPromoPanelManager | HasReachedMinLevel] Game specific implementation required!"), 1);

    Panel& game = MakePanel("Game", Rule::First, {});  // the last panel to register answers them
    EXPECT_TRUE(Game(0, Condition::MinLevel, "1").AreConditionsFulfilled());
    // The static hook must not keep pointing at a destroyed panel; the frame after this lets the
    // destruction take effect.
    env.engine->Destroy(game.GetObject());
    env.RunFrames(1);
    EXPECT_FALSE(Game(0, Condition::MinLevel, "1").AreConditionsFulfilled()) << "the panel that answered is gone";
}

TEST_F(CrossPromoTest, NoEligibleGameHidesThePanelsChildrenAndATapDoesNothing) {
    Panel& panel = MakePanel("Panel", Rule::First, {Game(0, Condition::iOSOnly)});
    // -1 stands for no pick, which code using the index has to check before it reads the configs.
    EXPECT_EQ(panel.GetActiveCrossPromoIndex(), -1);
    for (const engine::Object* child : panel.GetObject().Children()) EXPECT_FALSE(child->ActiveSelf()) << child->Name();
    // Called directly, because the button is hidden now. The handler has to cope with -1 and must
    // neither launch, open nor report.
    panel.OnCrossPromoButtonClicked();
    EXPECT_TRUE(platform::RecordedBridgeCalls().empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Followed().empty());
}

// Follows the alpha through the pause, the fade and its end. With the one frame from MakePanel, 12
// frames make 0.2 s, so the later checks fall at 21 frames (0.35 s, in mid-fade) and 51 frames
// (0.85 s, when it is over).
TEST_F(CrossPromoTest, ThePanelFadesInAfterAPauseAndCountsOneImpression) {
    Panel& panel = MakePanel("Panel", Rule::First, {Game(0)});
    const auto& group = *panel.GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(group.Alpha(), 0.0f);
    env.RunFrames(11);  // 0.2 s
    EXPECT_EQ(group.Alpha(), 0.0f);
    env.RunFrames(9);
    EXPECT_GT(group.Alpha(), 0.0f);
    EXPECT_LT(group.Alpha(), 1.0f);
    env.RunFrames(30);
    EXPECT_EQ(group.Alpha(), 1.0f);
    const auto* tracker = Vantorel::GetService<Vantorel::PlaySessionTrackingService>();
    ASSERT_NE(tracker, nullptr);
    // The line break in the searched text closes the number, so a count of 10 would not pass for
    // 1.
    EXPECT_NE(tracker->SessionStats().find("Cross Promo Impressions: 1\n"), std::string::npos) << tracker->SessionStats();
    // MakePanel wrote "Play"; the panel changes it because this game has no launcher.
    EXPECT_EQ(panel.GetObject().FindChild("PlayLabel")->GetComponent<engine::Text>()->GetText(), "Install")
        << "the desktop stands for the Android build";
}

// Goes through four promotions in cycle order, one tap each, and removes the platform service
// halfway. The steps depend on this order.
TEST_F(CrossPromoTest, ATapLaunchesAnInstalledGameOrOpensItsStorePageOverHttpsAndReportsIt) {
    Config installed = Game(0);
    Install(installed);
    Config missing = Game(1);
    Config plainHttp = Game(2);
    plainHttp._androidStoreURL = "http://store.example/testgame2";
    Config silent = Game(3);
    silent._context.clear();
    Panel& panel = MakePanel("Panel", Rule::Cycle, {installed, missing, plainHttp, silent});

    ButtonOf(panel).Click();
    // An installed game is started through the bridge, and no address is opened.
    EXPECT_EQ(Calls("LaunchApp"), 1u);
    EXPECT_TRUE(opened.empty());

    panel.UpdateCreative();  // not installed: the store page through the platform service
    ButtonOf(panel).Click();
    EXPECT_EQ(Calls("openStorePage"), 1u);
    // The address is the prefix with the package name, not the config's own store address, which
    // is used only without a platform service.
    EXPECT_EQ(opened, std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.quillferngames.testgame1"});

    auto* registry = Vantorel::ServiceManager::GetInstance(true);
    registry->RemoveService<Vantorel::PlatformService>();
    panel.UpdateCreative();  // no platform service: the configured address, refused unless https
    ButtonOf(panel).Click();
    // Still only the page from the step before: the refused address never reached the opener.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(env.log.Count("[OpenUrl | Open] Refused to open 'http://store.example/testgame2': only https addresses are opened"), 1);

    const std::vector<const Vantorel::TrackedEvent*> followed = Followed();
    // The tap whose address was refused is reported too, so an event says that a promotion was
    // followed, not that a page was opened.
    ASSERT_EQ(followed.size(), 3u);
    std::vector<std::string> keys;
    // A named copy, because items() only refers to the object it walks through and that object has
    // to outlive the loop.
    const nlohmann::ordered_json first = followed[0]->Properties();
    for (const auto& [key, value] : first.items()) keys.push_back(key);
    // ordered_json keeps the order of insertion, so the first six names are compared in sequence.
    // Whatever follows them is left out of the comparison.
    keys.resize(6);
    EXPECT_EQ(keys, (std::vector<std::string>{"context", "from_game", "to_game", "creative_id", "intention", "deeplink"}));
    // The intention follows the installation: "play" for the game with a launcher, "install" for
    // the one without.
    EXPECT_EQ(first["intention"], "play");
    EXPECT_EQ(first["to_game"], "testgame0");
    EXPECT_EQ(followed[1]->Properties()["intention"], "install");

    panel.UpdateCreative();  // an empty context: the store page opens, nothing is reported
    ButtonOf(panel).Click();
    EXPECT_EQ(opened.back(), "https://store.example/testgame3");
    EXPECT_EQ(Followed().size(), 3u);
}

// Follows the player through disabling and pausing, which both remove it but differ on the way
// back: enabling picks a new game, resuming keeps the one shown.
TEST_F(CrossPromoTest, TheVideoPlayerGoesWithDisablingAndPausingAndComesBackWithTheClip) {
    const std::filesystem::path player = std::filesystem::path(env.engine->AssetRoot()) / "templates/XPromoVideo.json";
    std::filesystem::create_directories(player.parent_path());
    ASSERT_TRUE(engine::WriteTextFileAtomic(player, R"({"name":"Video","components":[{"type":"VideoPlayer"}]})"));
    // Gives "(none)" when there is no player, so a check can compare texts without following a
    // null pointer.
    const auto clipOf = [](const Panel& panel) {
        const engine::Object* video = panel.LiveVideoPlayer();
        return video ? video->GetComponent<engine::VideoPlayer>()->Clip() : std::string("(none)");
    };
    // Built by hand because the video template has to be set before activation, which MakePanel
    // does not do. The panel also has to manage without a canvas group and a play label.
    engine::Object& object = env.engine->CreateObject("Panel");
    object.SetActive(false);
    env.engine->CreateObject("Button", &object).AddComponent<engine::Button>();
    env.engine->CreateObject("XPromoGameLabel", &object).AddComponent<engine::Text>();
    auto& panel = object.AddComponent<CustomCrossPromoPanelManager>();
    panel._selectionRule = Rule::Cycle;
    panel._configs = {Game(0), Game(1)};
    panel._videoPlayerTemplate = {"templates/XPromoVideo.json"};
    object.SetActive(true);
    env.RunFrames(1);
    EXPECT_EQ(clipOf(panel), "Videos/Game0.mp4");

    object.SetActive(false);
    env.RunFrames(1);
    EXPECT_EQ(clipOf(panel), "(none)");
    // No frame is run after this: enabling picks the next game and makes its player straight away.
    object.SetActive(true);
    EXPECT_EQ(panel.GetActiveCrossPromoIndex(), 1) << "enabled again: a new pick";
    EXPECT_EQ(clipOf(panel), "Videos/Game1.mp4");

    // The pause is only queued, so frames have to run before the panel hears of it.
    env.engine->QueuePauseChange(true);
    env.RunFrames(2);
    EXPECT_EQ(clipOf(panel), "(none)");
    env.engine->QueuePauseChange(false);
    env.RunFrames(1);
    EXPECT_EQ(panel.GetActiveCrossPromoIndex(), 1) << "resumed: the same game, no new pick";
    EXPECT_EQ(clipOf(panel), "Videos/Game1.mp4");
    // The three children are the button, the label and the one live player; a fourth would be a
    // player left over from before the pause.
    EXPECT_EQ(object.Children().size(), 3u) << "the paused player was destroyed, not left behind";
}

TEST_F(CrossPromoTest, TheTemplateReadsThePromotionList) {
    // Conditions are stored as numbers, 6 being MaxLevel, so the order of the enumerators is part
    // of the template format.
    const auto list = nlohmann::json::parse(R"([{"_gameName":"A","_conditions":{"_condition":6,"_metaData":"10"},
        "_androidPackgeName":"com.a","_shown":false}])");
    std::vector<Config> configs;
    ASSERT_TRUE(Panel::ReadConfigs(list, configs));
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0]._conditions._condition, Condition::MaxLevel);
    EXPECT_EQ(configs[0]._conditions._metaData, "10");
    // The four are an object where a list is needed, a misspelt field name, a condition number
    // outside the enumeration, and a number where a text is needed. An unknown field makes the
    // whole list fail and is not skipped.
    for (const char* bad : {R"({"_gameName":"A"})", R"([{"_gameNmae":"A"}])", R"([{"_conditions":{"_condition":7}}])",
                            R"([{"_gameName":3}])"})
        EXPECT_FALSE(Panel::ReadConfigs(nlohmann::json::parse(bad), configs)) << bad;
    EXPECT_EQ(configs.size(), 1u) << "a list that cannot be read leaves the field as it was";
}

// The menu's panel is made anew each time: its configs are read into the room of the last
// panel's, and start as new ones (nothing of the last panel's promotions carried over).
TEST(CrossPromoConfigsTest, ConfigsReadAfterAPanelWentReuseItsRoomAndStartAfresh) {
    // The texts are too long for the small buffer inside a string, so they occupy heap memory that
    // can be reused. The new names, with 29 and 28 characters, fit into the room of the old ones
    // with 30 and 29.
    const auto first = nlohmann::json::parse(R"([
        {"_gameName": "A game with a long enough name", "_video": "Videos/SomeLongPromotionClip.mp4",
         "_androidPackgeName": "com.example.some_long_package", "_shown": true,
         "_conditions": {"_condition": 2, "_metaData": "10"}},
        {"_gameName": "Another game with a long name", "_deepLink": "example://a/long/deep/link/here"}])");
    // Parsed before the counting starts, because building the JSON tree allocates memory itself.
    const auto second = nlohmann::json::parse(R"([
        {"_gameName": "A third game, also long-named"}, {"_gameName": "And a fourth, long-named too"}])");
    std::vector<Config> gone;
    ASSERT_TRUE(Panel::ReadConfigs(first, gone));
    // Hands over the vector with its strings, as a panel does when it goes; the next ReadConfigs
    // takes this room instead of allocating.
    Panel::KeepConfigs(std::move(gone));

    std::vector<Config> configs;
    {
        // Counts allocations only within this block, so the zero covers the reading alone. A fresh
        // vector or a string that had to grow would show here.
        test::AllocationScope scope;
        ASSERT_TRUE(Panel::ReadConfigs(second, configs));
        EXPECT_EQ(scope.Count(), 0u);
    }
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_EQ(configs[0]._gameName, "A third game, also long-named");
    EXPECT_EQ(configs[1]._gameName, "And a fourth, long-named too");
    // A newly made config supplies the expected default, so the check stays right if that default
    // changes.
    const Config fresh;
    // These fields were filled by the first list and are absent from the second, so an old text
    // would show if only the fields that were read were overwritten.
    EXPECT_TRUE(configs[0]._video.empty() && configs[0]._androidPackgeName.empty() && configs[1]._deepLink.empty());
    EXPECT_FALSE(configs[0]._shown);
    EXPECT_EQ(configs[0]._conditions._condition, fresh._conditions._condition);
    EXPECT_TRUE(configs[0]._conditions._metaData.empty());
}

}  // namespace
