/*
 * Queues attribution events on disk and sends them to a web intake as form posts. TrackEvent
 * writes an event as a small JSON row into the outbox; the uploader, driven by Pump, Flush and
 * FinishUploads, works with the intake format, which turns a row into a request and judges the
 * response. Start has to come first, because it supplies the app token and opens TrackEvent.
 */
#include "platform/attribution/DesktopAttribution.h"

#include "platform/http/FormEncoding.h"
#include "platform/outbox/DeviceId.h"
#include "util/JsonTextWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>

namespace platform {
namespace {

using Json = nlohmann::json;

// Holds what is the same for every request (address, tokens, device id); what varies per event
// comes from the row.
class EventIntake final : public IntakeFormat {
public:
    EventIntake(std::string url, std::string bearer, std::string deviceId)
        : _url(std::move(url)), _bearer(std::move(bearer)), _deviceId(std::move(deviceId)) {}
    void SetAppToken(std::string token) { _appToken = std::move(token); }

    // BuildRequest reads only the first row of a batch, so a larger limit would leave the other
    // rows out of the request.
    int MaxEventsPerRequest() const override { return 1; }
    // The app token is empty until Start sets it, so rows left from an earlier run wait until
    // then.
    bool CanSend() const override { return !_url.empty() && !_appToken.empty(); }

    HttpRequest BuildRequest(const std::vector<EventOutbox::Row>& batch) const override {
        // Parsing without exceptions: a damaged row yields a discarded value, which is not an
        // object, so every text() below returns an empty string.
        const Json row = Json::parse(batch.front().body, nullptr, false);
        const auto text = [&](const char* key) {
            return row.is_object() && row.contains(key) && row[key].is_string() ? row[key].get<std::string>() : std::string();
        };
        HttpRequest request;
        request.method = HttpRequest::Method::ePost;
        request.url = _url;
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        if (!_bearer.empty()) request.headers.emplace_back("Authorization", "Bearer " + _bearer);
        request.body = FormEncode({{"s2s", "1"},
                                   {"app_token", _appToken},
                                   {"event_token", text("event_token")},
                                   {"web_uuid", _deviceId},
                                   {"created_at_unix", text("created_at_unix")},
                                   {"environment", text("environment")}});
        return request;
    }

    // 202 is the intake's answer to a missing or wrong authentication token: not a delivery.
    UploadVerdict Classify(const HttpResponse& response, int) const override { return VerdictByStatus(response); }

private:
    std::string _url;
    std::string _bearer;
    std::string _deviceId;
    std::string _appToken;
};

class DesktopAttribution final : public AttributionSdk {
public:
    // The outbox, intake and uploader are built from _options, not from the parameter, which has
    // been moved from by then. Members are initialised in declaration order, so _options must stay
    // declared first and the uploader after the two it is given.
    explicit DesktopAttribution(DesktopClientOptions options)
        : _options(std::move(options)),
          _outbox(_options.dataFolder / "outbox-adjust.db", "Adjust", _options.outboxCap),
          _intake(_options.intakeUrl, _options.token, AnalyticsDeviceId(_options.dataFolder)),
          _uploader("Adjust", _outbox, _intake, _options.policy, _options.clock) {}

    void Start(AttributionConfig config) override {
        _intake.SetAppToken(config.appToken);
        // Stored in each row when the event is tracked, so a later Start does not alter rows
        // already queued. The app token, by contrast, is added when a request is built.
        _environment = config.production ? "production" : "sandbox";
        _started = true;
    }
    void TrackEvent(const std::string& eventToken) override {
        // Events tracked before Start are dropped, not held back.
        if (!_started) return;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // A signed 64-bit count needs at most 20 characters, so the conversion cannot run out of
        // room.
        char seconds[24];
        const auto end =
            std::to_chars(seconds, seconds + sizeof seconds, std::chrono::duration_cast<std::chrono::seconds>(now).count()).ptr;
        // The members in the order a sorted map dumps them, written into a kept buffer.
        _row.clear();
        util::JsonTextWriter& writer = util::ThreadJsonTextWriter();
        writer.Begin(_row);
        writer.BeginObject();
        writer.Key("created_at_unix");
        // Written as a string because text() in BuildRequest ignores numbers. to_chars adds no
        // terminator, so the length comes from its end pointer.
        writer.String(std::string_view(seconds, static_cast<std::size_t>(end - seconds)));
        writer.Key("environment");
        writer.String(_environment);
        writer.Key("event_token");
        writer.String(eventToken);
        writer.EndObject();
        _outbox.Add(_row);
    }
    // No attribution is kept on the desktop, so callers have to cope with nullopt.
    std::optional<Attribution> CurrentAttribution() const override { return std::nullopt; }

    void Pump() override { _uploader.Pump(); }
    void Flush() override {
        _uploader.Flush();
        _outbox.Commit();
        _outbox.Checkpoint();
    }
    bool FinishUploads(double seconds) override { return _uploader.FinishUploads(seconds); }
    BackendStatus Status() const override { return _uploader.Status(); }

private:
    DesktopClientOptions _options;
    EventOutbox _outbox;
    EventIntake _intake;
    OutboxUploader _uploader;
    std::string _environment = "sandbox";
    bool _started = false;
    std::string _row;  // each event's text on its way to the outbox, kept from event to event
};

}  // namespace

std::unique_ptr<AttributionSdk> CreateDesktopAttribution(DesktopClientOptions options) {
    return std::make_unique<DesktopAttribution>(std::move(options));
}

}  // namespace platform
