/*
 * Lets a test read back what the analytics clients were told and steer what they answer.
 * InstallFakeBackends wraps one BackendCalls in three fakes and hands them to AnalyticsBackends.
 * The fakes hold only a reference to it, so state such as facebookInitialized carries over to a
 * newly installed set until the test resets the struct. Calls are logged as they arrive, but the
 * social client's start-up completes only when it is pumped.
 */
#pragma once
// Stand-ins for the three analytics clients that record every call into one shared log, which
// outlives them (the router ends its clients when it goes).
#include "analytics/backends/AnalyticsBackends.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace analytics_test {

// Two fields are inputs rather than records: the test sets attribution and
// facebookFailsToInitialize, and the fakes read them.
struct BackendCalls {
    struct Logged {
        std::string name;
        nlohmann::ordered_json properties;  // null: none
    };
    std::vector<std::string> adjustTokens;
    // Holds the whole config, callback included, so a test can play the SDK and invoke
    // attributionChanged itself.
    std::optional<platform::AttributionConfig> adjustStart;
    std::optional<platform::Attribution> attribution;
    std::vector<Logged> amplitudeEvents;
    std::vector<nlohmann::ordered_json> amplitudeUserProperties;
    std::vector<std::string> amplitudeUserIds;
    std::vector<bool> amplitudeOptOuts;
    std::string amplitudeKey;
    std::vector<Logged> facebookEvents;
    bool facebookInitialized = false;
    bool facebookFailsToInitialize = false;
    int facebookActivations = 0;

    std::vector<std::string> AmplitudeNames() const {
        std::vector<std::string> names;
        for (const auto& e : amplitudeEvents) names.push_back(e.name);
        return names;
    }
};

class FakeAttribution final : public platform::AttributionSdk {
public:
    explicit FakeAttribution(BackendCalls& calls) : _calls(calls) {}
    void Start(platform::AttributionConfig config) override { _calls.adjustStart = std::move(config); }
    void TrackEvent(const std::string& token) override { _calls.adjustTokens.push_back(token); }
    std::optional<platform::Attribution> CurrentAttribution() const override { return _calls.attribution; }

private:
    BackendCalls& _calls;
};

class FakeProductAnalytics final : public platform::ProductAnalyticsSdk {
public:
    explicit FakeProductAnalytics(BackendCalls& calls) : _calls(calls) {}
    void EnableLogging(bool) override {}
    void Initialize(const std::string& key) override { _calls.amplitudeKey = key; }
    void SetOptOut(bool optOut) override { _calls.amplitudeOptOuts.push_back(optOut); }
    void SetUserId(const std::string& id) override { _calls.amplitudeUserIds.push_back(id); }
    void SetUserProperties(const nlohmann::ordered_json& p) override { _calls.amplitudeUserProperties.push_back(p); }
    void LogEvent(const std::string& name, const nlohmann::ordered_json& p) override {
        _calls.amplitudeEvents.push_back({name, p});
    }

private:
    BackendCalls& _calls;
};

class FakeSocial final : public platform::SocialSdk {
public:
    explicit FakeSocial(BackendCalls& calls) : _calls(calls) {}
    bool IsInitialized() const override { return _calls.facebookInitialized; }
    void Init(std::function<void()> done) override { _pending = std::move(done); }
    // Finishes a start-up requested through Init, on failure as well as success. The flag is set
    // first so the callback sees the outcome, and _pending is emptied before the call so that an
    // Init made from inside the callback is kept for the next Pump.
    void Pump() override {
        if (!_pending) return;
        _calls.facebookInitialized = !_calls.facebookFailsToInitialize;
        auto done = std::move(_pending);
        _pending = nullptr;
        done();
    }
    void ActivateApp() override { ++_calls.facebookActivations; }
    using platform::SocialSdk::LogAppEvent;
    // Drops the numeric value; a null pointer is logged as JSON null, distinct from an empty
    // object.
    void LogAppEvent(const std::string& name, std::optional<double>, const nlohmann::ordered_json* p) override {
        _calls.facebookEvents.push_back({name, p ? *p : nlohmann::ordered_json()});
    }

private:
    BackendCalls& _calls;
    std::function<void()> _pending;
};

// Does not clear the log, so a test that installs a second set resets the fields it counts.
inline void InstallFakeBackends(BackendCalls& calls) {
    Vantorel::AnalyticsBackends::Install(std::make_unique<FakeAttribution>(calls),
                                         std::make_unique<FakeProductAnalytics>(calls),
                                         std::make_unique<FakeSocial>(calls));
}

}  // namespace analytics_test
