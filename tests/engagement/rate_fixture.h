/*
 * Builds an inactive scene tree, fills in the helper's thresholds, cool-downs, template and
 * canvas, then activates it so that the helper starts with those values. Launch can be called
 * repeatedly on one environment; the player's stored counters live outside the scene root and so
 * carry over from one launch to the next. Bridge calls and opened addresses are collected for the
 * tests, and the process-wide URL opener and popup flag are put back in the destructor.
 */
#pragma once
// The game scene's rate prompt, headless: the flow manager holding the rate helper, the real
// prompt template under a popup canvas, and page opening recorded instead of done.
#include "../gameplay/GameTestEnvironment.h"
#include "../ui/popup_scene_assets.h"

#include "consent/GdprManager.h"
#include "data/JsonDatastore.h"
#include "data/PlayerImpl.h"
#include "engagement/rate/RateGameDefines.h"
#include "engagement/rate/RateGameHelper.h"
#include "engagement/rate/RateGamePopup.h"
#include "engine/ui/Canvas.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/flow/GameManager.h"
#include "platform/bridge/BridgeObject.h"
#include "platform/url/OpenUrl.h"
#include "ui/popups/PopupController.h"
#include "util/BuildSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class RateFixture : public ::testing::Test {
protected:
    using State = Vantorel::PopupRunState;
    static constexpr int kMaxFrames = 600;

    RateFixture() {
        PreparePopupScene(*env.engine);
        platform::ClearRecordedBridgeCalls();
        // The opener is global and captures this fixture, so the one it replaces is kept and must
        // be put back before the fixture goes. Returning true reports the page as opened.
        previousOpener = platform::SetUrlOpener([this](const std::string& url) {
            openedUrls.push_back(url);
            return true;
        });
        RateGameDefines::kCanShowRateGamePopup = false;
    }
    ~RateFixture() override {
        platform::SetUrlOpener(previousOpener);
        util::ReloadBuildSettings();
        RateGameDefines::kCanShowRateGamePopup = false;
    }

    // One launch of the game scene: a fresh helper (the previous one is destroyed first).
    RateGameHelper& Launch(std::vector<std::int32_t> levels = {5, 15}, std::vector<std::int32_t> cooldowns = {0, 3},
                           std::string popupTemplate = "templates/popups/RateGamePopup") {
        if (root) {
            // Destroy needs a frame to take effect; running it here keeps the old and new helpers
            // from being alive together.
            env.engine->Destroy(*root);
            env.RunFrames(1);
        }
        root = &env.engine->CreateObject("Main");
        root->SetActive(false);
        engine::Object& canvas = env.engine->CreateObject("PopupCanvas", root);
        canvas.AddComponent<engine::Canvas>();
        auto& rate = env.engine->CreateObject("RateGameHelper", root).AddComponent<RateGameHelper>();
        rate._minLevelReached = std::move(levels);
        rate._minSessionsBetweenPopups = std::move(cooldowns);
        rate._popupTemplate = std::move(popupTemplate);
        rate._popupParent = &canvas;
        auto& gameManager = env.engine->CreateObject("GameManager", root).AddComponent<GameManager>();
        gameManager._rateGameHelper = &rate;
        helper = &rate;
        root->SetActive(true);
        env.RunFrames(1);
        return rate;
    }
    GameEventService& Events() { return *Vantorel::GetService<GameEventService>(); }
    nlohmann::ordered_json& Bag() { return PlayerImpl::CurrentPlayer()->Get<Vantorel::JsonDatastore>()->GetData(); }
    static Vantorel::PopupController& Controller() { return Vantorel::PopupController::GetInstance(); }
    std::size_t Calls(const std::string& method) const {
        std::size_t n = 0;
        for (const auto& call : platform::RecordedBridgeCalls()) n += call.method == method ? 1 : 0;
        return n;
    }
    bool RunUntil(const std::function<bool()>& done) {
        // The condition is tested before each frame, so one that already holds costs no frames;
        // the last call also catches one that comes true on the 600th frame.
        for (int i = 0; i < kMaxFrames && !done(); ++i) env.RunFrames(1);
        return done();
    }

    // Declared first so that it is destroyed last, after the members below that point into its
    // engine.
    GameTestEnvironment env;
    engine::Object* root = nullptr;
    RateGameHelper* helper = nullptr;
    std::vector<std::string> openedUrls;
    platform::UrlOpener previousOpener;
};
