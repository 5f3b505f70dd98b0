#include "platform/social/DesktopSocial.h"

#include "platform/http/FormEncoding.h"
#include "platform/outbox/DeviceId.h"

#include <chrono>

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

class ActivitiesIntake final : public IntakeFormat {
public:
    ActivitiesIntake(std::string url, std::string appId, std::string clientToken, std::string deviceId)
        : _url(std::move(url)), _appId(std::move(appId)), _clientToken(std::move(clientToken)), _anonId("XZ" + deviceId) {
        const auto at = _url.find("{appId}");
        if (at != std::string::npos) _url.replace(at, 7, _appId);
    }

    int MaxEventsPerRequest() const override { return 30; }
    bool CanSend() const override { return !_url.empty() && !_appId.empty() && !_clientToken.empty(); }

    HttpRequest BuildRequest(const std::vector<EventOutbox::Row>& batch) const override {
        std::string events = "[";
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (i) events += ',';
            events += batch[i].body;
        }
        events += ']';
        HttpRequest request;
        request.method = HttpRequest::Method::ePost;
        request.url = _url;
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = FormEncode({{"event", "CUSTOM_APP_EVENTS"},
                                   {"custom_events", events},
                                   {"anon_id", _anonId},
                                   {"advertiser_tracking_enabled", "0"},
                                   {"application_tracking_enabled", "1"},
                                   {"access_token", _appId + "|" + _clientToken}});
        return request;
    }

    UploadVerdict Classify(const HttpResponse& response, int) const override { return VerdictByStatus(response); }

private:
    std::string _url;
    std::string _appId;
    std::string _clientToken;
    std::string _anonId;
};

class DesktopSocial final : public SocialSdk {
public:
    explicit DesktopSocial(DesktopClientOptions options)
        : _options(std::move(options)),
          _outbox(_options.dataFolder / "outbox-facebook.db", "Facebook", _options.outboxCap),
          _intake(_options.intakeUrl, _options.appId, _options.token, AnalyticsDeviceId(_options.dataFolder)),
          _uploader("Facebook", _outbox, _intake, _options.policy, _options.clock) {}

    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> onInitialized) override { _pendingInit = std::move(onInitialized); }
    void ActivateApp() override { Log("fb_mobile_activate_app", std::nullopt, nullptr); }
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum, const Json* parameters) override {
        if (!_initialized) return;
        Log(name, valueToSum, parameters);
    }

    void Pump() override {
        if (_pendingInit) {
            _initialized = true;
            const std::function<void()> done = std::move(_pendingInit);
            _pendingInit = nullptr;
            done();
        }
        _uploader.Pump();
    }
    void Flush() override {
        _uploader.Flush();
        _outbox.Commit();
        _outbox.Checkpoint();
    }
    bool FinishUploads(double seconds) override { return _uploader.FinishUploads(seconds); }
    BackendStatus Status() const override { return _uploader.Status(); }

private:
    void Log(const std::string& name, std::optional<double> valueToSum, const Json* parameters) {
        Json event = Json::object();
        event["_eventName"] = name;
        event["_logTime"] =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        if (valueToSum) event["_valueToSum"] = *valueToSum;
        if (parameters && parameters->is_object())
            for (auto it = parameters->begin(); it != parameters->end(); ++it) event[it.key()] = it.value();
        _outbox.Add(event.dump(-1, ' ', false, Json::error_handler_t::replace));
    }

    DesktopClientOptions _options;
    EventOutbox _outbox;
    ActivitiesIntake _intake;
    OutboxUploader _uploader;
    bool _initialized = false;
    std::function<void()> _pendingInit;
};

}  // namespace

std::unique_ptr<SocialSdk> CreateDesktopSocial(DesktopClientOptions options) {
    return std::make_unique<DesktopSocial>(std::move(options));
}

}  // namespace platform
