#include "analytics/backends/DesktopBackends.h"

namespace Vantorel {
namespace {

// Until the desktop intakes arrive: accept every call, send nothing.
class OfflineAttribution final : public platform::AttributionSdk {
public:
    void Start(platform::AttributionConfig) override {}
    void TrackEvent(const std::string&) override {}
    std::optional<platform::Attribution> CurrentAttribution() const override { return std::nullopt; }
};

class OfflineProductAnalytics final : public platform::ProductAnalyticsSdk {
public:
    void EnableLogging(bool) override {}
    void Initialize(const std::string&) override {}
    void SetOptOut(bool) override {}
    void SetUserId(const std::string&) override {}
    void SetUserProperties(const nlohmann::ordered_json&) override {}
    void LogEvent(const std::string&, const nlohmann::ordered_json&) override {}
};

class OfflineSocial final : public platform::SocialSdk {
public:
    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> onInitialized) override { _pending = std::move(onInitialized); }
    void Pump() override {
        if (!_pending) return;
        _initialized = true;
        auto done = std::move(_pending);
        _pending = nullptr;
        done();
    }
    void ActivateApp() override {}
    void LogAppEvent(const std::string&, std::optional<double>, const nlohmann::ordered_json*) override {}

private:
    bool _initialized = false;
    std::function<void()> _pending;
};

}  // namespace

std::unique_ptr<platform::AttributionSdk> CreateDesktopAttribution() { return std::make_unique<OfflineAttribution>(); }
std::unique_ptr<platform::ProductAnalyticsSdk> CreateDesktopProductAnalytics() {
    return std::make_unique<OfflineProductAnalytics>();
}
std::unique_ptr<platform::SocialSdk> CreateDesktopSocial() { return std::make_unique<OfflineSocial>(); }

}  // namespace Vantorel
