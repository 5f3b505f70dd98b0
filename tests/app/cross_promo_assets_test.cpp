// The shipped cross-promotion panel: on the menu, promoting two or more of the studio's games
// whose store pages are https and whose videos are small, playable and have their stills.
#include "app/lib/AppContext.h"

#include "engagement/xpromo/CrossPromoPanelManager.h"
#include "engine/core/AssetRoot.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "platform/appchecker/DesktopLaunchers.h"
#include "platform/url/OpenUrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// Checks the shipped cross-promotion data against the files it refers to. It first looks for the
// panel's template in the menu screen's text, then instantiates that template in a real
// application context and reads the configurations from its component. Each configuration's
// package name, store address, video and still picture are then checked, with the asset paths
// resolved against the default asset root.
TEST(CrossPromoAssets, TheMenuPromotesTheStudiosGamesWithSmallPlayableVideos) {
    const std::filesystem::path root = engine::DefaultAssetRoot();
    std::ifstream menu(root / "Screens/MenuScreen.json");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. An unreadable menu file gives an empty text, which fails the search below.
    const std::string menuText((std::istreambuf_iterator<char>(menu)), std::istreambuf_iterator<char>());
    EXPECT_NE(menuText.find("asset:templates/ui/CrossPromoPanel.json"), std::string::npos);

    app::AppContext app(app::AppConfig{});
    engine::Object* panelObject = app.Engine().Templates().Instantiate("templates/ui/CrossPromoPanel.json");
    ASSERT_NE(panelObject, nullptr);
    const auto* panel = panelObject->GetComponent<Vantorel::CrossPromoPanelManager>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->_videoPlayerTemplate.Empty());
    ASSERT_GE(panel->_configs.size(), 2u);
    std::set<std::string> games;
    for (const auto& config : panel->_configs) {
        SCOPED_TRACE(config._gameName);
        // Repeated names collapse in the set: names A, A, B leave 2 entries against 3
        // configurations, and the final comparison fails.
        games.insert(config._gameName);
        EXPECT_TRUE(platform::IsSafePackageName(config._androidPackgeName));
        EXPECT_TRUE(platform::IsOpenableUrl(config._androidStoreURL));
        const std::filesystem::path video = root / config._video;
        // Ends the test before file_size, which would throw for a missing file.
        ASSERT_TRUE(std::filesystem::is_regular_file(video));
        // The limit is 500 * 1024 = 512000 bytes, inclusive.
        EXPECT_LE(std::filesystem::file_size(video), 500u * 1024u);
        EXPECT_TRUE(std::filesystem::is_regular_file(root / engine::VideoPlayer::StillPath(config._video)));
        std::string problem;
        // Actually opens the video, so a file of the right name and size that cannot be decoded
        // still fails, with the decoder's reason printed.
        EXPECT_NE(engine::VideoDecoder::Open(video.string(), problem), nullptr) << problem;
    }
    EXPECT_EQ(games.size(), panel->_configs.size()) << "each configuration promotes another game";
}

}  // namespace
