#pragma once
// An ad service over fake adapters, with a recording tracker and a record of what reaches
// the game's completion listeners and the banner height listeners.
#include "FakeAdProvider.h"

#include "ads/service/AdService.h"
#include "foundation/observer/IntCallbackData.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AdServiceFixture : public ::testing::Test {
protected:
    // Adapters in priority order; returns them for inspection (the service owns them).
    std::vector<FakeAdProvider*> Use(std::vector<std::pair<std::string, FakeAdState>> adapters, bool tracked = true) {
        std::vector<std::unique_ptr<Vantorel::AdProvider>> providers;
        std::vector<FakeAdProvider*> fakes;
        for (auto& [name, state] : adapters) {
            auto fake = std::make_unique<FakeAdProvider>(name, state);
            fakes.push_back(fake.get());
            providers.push_back(std::move(fake));
        }
        service.SetProviders(std::move(providers));
        if (tracked) service.SetTrackingService(&tracker);
        tracker.reports.clear();
        if (_listening) return fakes;
        _listening = true;
        service.SetCallback([this](Vantorel::AdCallbackData* data) { completions.push_back(data && data->Success()); });
        service.OnReportBannerHeight().Add([this](IntCallbackData* data) { heights.push_back(data->Value()); });
        return fakes;
    }
    FakeAdProvider& UseOne(FakeAdState state = {}) { return *Use({{"fake", state}})[0]; }

    Vantorel::AdService service;
    RecordingAdTracker tracker;
    std::vector<bool> completions;
    std::vector<std::int32_t> heights;

private:
    bool _listening = false;
};

using Reports = std::vector<std::string>;
