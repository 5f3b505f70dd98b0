#pragma once
// The mediation network's adapter over the desktop's test ad network, on a headless engine
// with a fresh player (its permission store) and the service registry. The test pumps the
// network once a frame, as its view would; the task service is registered on request.
#include "ads/mediation/MopubAdProvider.h"
#include "data/PlayerImpl.h"
#include "data/permissions/PermissionDatastore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"
#include "foundation/services/ServiceManager.h"
#include "foundation/tasks/TaskService.h"
#include "platform/mediation/TestAdNetwork.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class MopubFixture : public ::testing::Test {
public:  // the notice table's steps reach in
    static constexpr float kFrame = 1.0f / 60.0f;
    static inline const std::string kBanner = "b0000000000000000000000000000001";
    static inline const std::string kInterstitial = "10000000000000000000000000000002";
    static inline const std::string kRewarded = "70000000000000000000000000000003";

    MopubFixture() {
        engine::InstallPreferenceStore(&store);
        Vantorel::Player::DestroyCurrentPlayer();
        engine = std::make_unique<engine::Engine>();
        PlayerImpl::CurrentPlayer();
    }
    ~MopubFixture() override {
        provider.reset();
        network = nullptr;
        engine.reset();
        Vantorel::Player::DestroyCurrentPlayer();
        engine::InstallPreferenceStore(nullptr);
    }

    static void RegisterTaskService() {
        Vantorel::ServiceManager* registry = Vantorel::ServiceManager::GetInstance(true);
        registry->AddService(std::make_unique<Vantorel::Tasks::TaskService>(registry));
    }

    // The adapter as the pacing makes it, its banner at the top; the SDK not yet initialised.
    Vantorel::MopubAdProvider& Make(platform::TestAdNetworkConfig config = {}, std::string banner = kBanner) {
        auto sdk = std::make_unique<platform::TestAdNetwork>(std::move(config));
        network = sdk.get();
        provider = std::make_unique<Vantorel::MopubAdProvider>(std::move(sdk),
                                                               platform::MediationSdkConfiguration{.adUnitId = kInterstitial},
                                                               std::move(banner), kInterstitial, kRewarded,
                                                               Vantorel::MopubAdProvider::AdPosition::TopCenter);
        provider->SetCallback([this](Vantorel::AdCallbackData* data) { completions.push_back(data && data->Success()); });
        provider->SetAdClickedCallback([this](Vantorel::Patterns::Observer::CallbackData*) { ++clicks; });
        return *provider;
    }
    // Made and initialised, settling delay included.
    Vantorel::MopubAdProvider& Ready(platform::TestAdNetworkConfig config = {}) {
        Make(std::move(config));
        Run(0.5f);
        EXPECT_TRUE(provider->InitComplete());
        log.Clear();
        return *provider;
    }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            engine->RunFrame(kFrame);
            if (network) network->Pump(kFrame);
        }
    }

    // The adapter's own log lines, in order.
    std::vector<std::string> ProviderLines() const {
        std::vector<std::string> lines;
        for (const auto& entry : log.Entries()) {
            const std::string_view line = entry.line;
            if (line.starts_with("Mopub") || line.starts_with("MoPub") || line.starts_with("[MoPub]") ||
                line.starts_with("Current consent status"))
                lines.push_back(entry.line);
        }
        return lines;
    }

    static Vantorel::PermissionDatastore& Permissions() {
        return *PlayerImpl::CurrentPlayer()->Get<Vantorel::PermissionDatastore>();
    }

    engine::MemoryPreferenceStore store;
    engine::MemoryLogSink log;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<Vantorel::MopubAdProvider> provider;
    platform::TestAdNetwork* network = nullptr;  // owned by the provider
    std::vector<bool> completions;
    int clicks = 0;
};

using Lines = std::vector<std::string>;
using Completions = std::vector<bool>;
