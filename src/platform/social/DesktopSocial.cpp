/*
 * Stores app events as JSON rows in an outbox and posts them in batches as a web form. Init only
 * keeps the completion callback; the next Pump marks the client initialised, runs the callback and
 * then pumps the uploader. LogAppEvent discards events before that point. Log has two ways to make
 * the same row: directly as text, or through a JSON map when a parameter carries the name of one
 * of the event's own members. ActivitiesIntake wraps the finished rows and judges the answer by
 * its status alone.
 */
#include "platform/social/DesktopSocial.h"

#include "platform/http/FormEncoding.h"
#include "platform/outbox/DeviceId.h"
#include "util/JsonTextWriter.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

class ActivitiesIntake final : public IntakeFormat {
public:
    ActivitiesIntake(std::string url, std::string appId, std::string clientToken, std::string deviceId)
        : _url(std::move(url)), _appId(std::move(appId)), _clientToken(std::move(clientToken)), _anonId("XZ" + deviceId) {
        // Fills the app id into the address once, at construction; 7 is the length of "{appId}".
        // With id 12, "/{appId}/x" becomes "/12/x", and an address without the placeholder stays
        // as it is. The member `_appId` is used because the parameter has been moved from.
        const auto at = _url.find("{appId}");
        if (at != std::string::npos) _url.replace(at, 7, _appId);
    }

    int MaxEventsPerRequest() const override { return 30; }
    bool CanSend() const override { return !_url.empty() && !_appId.empty() && !_clientToken.empty(); }

    HttpRequest BuildRequest(const std::vector<EventOutbox::Row>& batch) const override {
        // The rows are complete JSON objects already, so joining them with commas makes the array.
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
        // The array travels as a single form field, so it has to be encoded: a bare & or = inside
        // an event would otherwise split it. The access token is the app id and the client token
        // joined by a bar, as in "12|ab".
        request.body = FormEncode({{"event", "CUSTOM_APP_EVENTS"},
                                   {"custom_events", events},
                                   {"anon_id", _anonId},
                                   {"advertiser_tracking_enabled", "0"},
                                   {"application_tracking_enabled", "1"},
                                   {"access_token", _appId + "|" + _clientToken}});
        return request;
    }

    // Gives no positions, so a refusal drops the whole batch rather than single events.
    UploadVerdict Classify(const HttpResponse& response, int) const override { return VerdictByStatus(response); }

private:
    std::string _url;
    std::string _appId;
    std::string _clientToken;
    std::string _anonId;
};

class DesktopSocial final : public SocialSdk {
public:
    // The uploader holds references to the outbox and the intake, and both are built from
    // `_options`, so the members must keep their declaration order.
    explicit DesktopSocial(DesktopClientOptions options)
        : _options(std::move(options)),
          _outbox(_options.dataFolder / "outbox-facebook.db", "Facebook", _options.outboxCap),
          _intake(_options.intakeUrl, _options.appId, _options.token, AnalyticsDeviceId(_options.dataFolder)),
          _uploader("Facebook", _outbox, _intake, _options.policy, _options.clock) {}

    using SocialSdk::LogAppEvent;
    bool IsInitialized() const override { return _initialized; }
    // Needs a callable: Pump takes a set callback as the sign to initialise. A second call before
    // that Pump replaces the first callback.
    void Init(std::function<void()> onInitialized) override { _pendingInit = std::move(onInitialized); }
    void ActivateApp() override { Log("fb_mobile_activate_app", std::nullopt, nullptr, nullptr); }
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum, const Json* parameters) override {
        if (!_initialized) return;
        Log(name, valueToSum, parameters, nullptr);
    }
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum, const Json& parameters,
                     const std::vector<std::string>& keys) override {
        if (!_initialized) return;
        Log(name, valueToSum, &parameters, &keys);
    }

    void Pump() override {
        if (_pendingInit) {
            // Set before the callback runs, so that the callback can log events itself.
            _initialized = true;
            // The callback is taken out and the member cleared before the call. It therefore runs
            // once, and a callback that calls Init again stores a new one for the next Pump
            // instead of having it wiped. The explicit nullptr is needed because a moved-from
            // std::function has no specified content.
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
    // The event's own members first, then the parameters (those on `keys`, when given). A
    // parameter named like one of the event's own members takes its place, as in a map.
    void Log(const std::string& name, std::optional<double> valueToSum, const Json* parameters,
             const std::vector<std::string>* keys) {
        const auto logTime =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        // Without a `keys` list every parameter is kept.
        const auto kept = [keys](const std::string& key) {
            return !keys || std::find(keys->begin(), keys->end(), key) != keys->end();
        };
        const bool withParameters = parameters && parameters->is_object();
        bool clash = false;
        // Looks for a clash only among the kept parameters and stops at the first. Writing a
        // clashing one directly would put the same key into the object twice.
        if (withParameters)
            for (auto it = parameters->begin(); it != parameters->end() && !clash; ++it)
                clash = kept(it.key()) && IsOwnMember(it.key());
        if (clash) {
            Json event = Json::object();
            event["_eventName"] = name;
            event["_logTime"] = logTime;
            if (valueToSum) event["_valueToSum"] = *valueToSum;
            // Assigning to an existing key replaces the value in place: a parameter "_logTime" of
            // 5 overrides the clock time and stays second in the row.
            for (auto it = parameters->begin(); it != parameters->end(); ++it)
                if (kept(it.key())) event[it.key()] = it.value();
            // Replaces invalid UTF-8 in names and values, where the default error handler would
            // throw.
            _outbox.Add(event.dump(-1, ' ', false, Json::error_handler_t::replace));
            return;
        }
        // Written straight into a kept buffer: the same text as the map's dump, without the map.
        _body.clear();
        util::JsonTextWriter& writer = util::ThreadJsonTextWriter();
        writer.Begin(_body);
        writer.BeginObject();
        writer.Key("_eventName");
        writer.String(name);
        writer.Key("_logTime");
        writer.Integer(logTime);
        if (valueToSum) {
            writer.Key("_valueToSum");
            writer.Number(*valueToSum);
        }
        if (withParameters)
            for (auto it = parameters->begin(); it != parameters->end(); ++it) {
                if (!kept(it.key())) continue;
                writer.Key(it.key());
                writer.Value(it.value());
            }
        writer.EndObject();
        _outbox.Add(_body);
    }
    // "_valueToSum" counts even when the event has no such value; the map way then simply adds the
    // parameter.
    static bool IsOwnMember(std::string_view key) {
        static constexpr std::array<std::string_view, 3> kOwn{"_eventName", "_logTime", "_valueToSum"};
        return std::find(kOwn.begin(), kOwn.end(), key) != kOwn.end();
    }

    DesktopClientOptions _options;
    EventOutbox _outbox;
    ActivitiesIntake _intake;
    OutboxUploader _uploader;
    bool _initialized = false;
    std::function<void()> _pendingInit;
    std::string _body;  // each event's text on its way to the outbox, kept from event to event
};

}  // namespace

std::unique_ptr<SocialSdk> CreateDesktopSocial(DesktopClientOptions options) {
    return std::make_unique<DesktopSocial>(std::move(options));
}

}  // namespace platform
