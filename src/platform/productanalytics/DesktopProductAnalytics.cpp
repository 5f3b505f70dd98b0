/*
 * Turns each logged event into one complete JSON object, stores that text as an outbox row and
 * lets the uploader post rows in batches. Log builds the row from the event, the ids and the
 * cached text of the user properties; BatchIntake later only joins rows inside an envelope and
 * reads the answer. Initialize has to come first: until then events are discarded and the intake,
 * lacking a key, cannot send rows left from an earlier run. Opting out empties the outbox and
 * stops both logging and pumping.
 */
#include "platform/productanalytics/DesktopProductAnalytics.h"

#include "engine/core/Log.h"
#include "platform/outbox/DeviceId.h"
#include "util/JsonTextWriter.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <iterator>

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

std::int64_t UtcMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The uploader keeps a reference to this object and asks CanSend before each batch, so a key set
// later takes effect on the next Pump.
class BatchIntake final : public IntakeFormat {
public:
    BatchIntake(std::string url) : _url(std::move(url)) {}
    void SetApiKey(std::string key) { _apiKey = std::move(key); }

    int MaxEventsPerRequest() const override { return 30; }
    bool CanSend() const override { return !_url.empty() && !_apiKey.empty(); }

    HttpRequest BuildRequest(const std::vector<EventOutbox::Row>& batch) const override {
        HttpRequest request;
        request.method = HttpRequest::Method::ePost;
        request.url = _url;
        // The key goes through the JSON library to be quoted and escaped, while the rows are
        // pasted in unchecked. Each row must therefore be a complete object: two of them give
        // {"api_key":"k","events":[{...},{...}]}.
        request.headers = {{"Content-Type", "application/json"}, {"Accept", "*/*"}};
        // The stored rows are event objects already; only the envelope is made here.
        std::string body = R"({"api_key":)" + Json(_apiKey).dump() + R"(,"events":[)";
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (i) body += ',';
            body += batch[i].body;
        }
        body += "]}";
        request.body = std::move(body);
        return request;
    }

    // For a 400 without usable positions the list stays empty, which the uploader takes as a
    // refusal of the whole batch.
    UploadVerdict Classify(const HttpResponse& response, int batchSize) const override {
        // A 400 names the events it could not take; the others go again.
        if (!response.networkError && response.status == 400)
            return {UploadVerdict::Kind::eRejected, InvalidPositions(response.body, batchSize)};
        return VerdictByStatus(response);
    }

private:
    // The service names the events it could not take; the others are sent again.
    static std::vector<int> InvalidPositions(const std::string& body, int batchSize) {
        // Each of the two members maps a field name to a list of batch positions. With a batch of
        // 3,
        // {"events_with_invalid_fields":{"time":[0,2]},"events_with_missing_fields":{"user_id":[2,5]}}
        // gives 0 and 2: the second 2 is a duplicate and 5 is out of range. Duplicates have to go
        // because the uploader counts the refused rows by the length of its list.
        std::vector<int> positions;
        // Parsing without exceptions turns malformed text into a discarded value, which is no
        // object and so ends in the empty list.
        const Json parsed = Json::parse(body, nullptr, false);
        if (!parsed.is_object()) return positions;
        for (const char* key : {"events_with_invalid_fields", "events_with_missing_fields"}) {
            const auto it = parsed.find(key);
            if (it == parsed.end() || !it->is_object()) continue;
            for (const auto& indexes : *it) {
                if (!indexes.is_array()) continue;
                for (const auto& index : indexes)
                    if (index.is_number_integer() && index.get<int>() >= 0 && index.get<int>() < batchSize &&
                        std::find(positions.begin(), positions.end(), index.get<int>()) == positions.end())
                        positions.push_back(index.get<int>());
            }
        }
        return positions;
    }

    std::string _url;
    std::string _apiKey;
};

class DesktopProductAnalytics final : public ProductAnalyticsSdk {
public:
    explicit DesktopProductAnalytics(DesktopClientOptions options)
        : _options(std::move(options)),
          _outbox(_options.dataFolder / "outbox-amplitude.db", "Amplitude", _options.outboxCap),
          _intake(_options.intakeUrl),
          _uploader("Amplitude", _outbox, _intake, _options.policy, _options.clock),
          _deviceId(AnalyticsDeviceId(_options.dataFolder)),
          _sessionId(UtcMilliseconds()) {}

    void EnableLogging(bool enabled) override { _logging = enabled; }
    void Initialize(const std::string& apiKey) override {
        _intake.SetApiKey(apiKey);
        _initialized = true;
    }
    void SetOptOut(bool optOut) override {
        // Only the change to opted out deletes anything; repeating it does nothing. The count is
        // read before Clear for the log line. A transfer already running is not stopped here, but
        // with its ids forgotten its answer is ignored when pumping resumes.
        if (optOut && !_optOut) {
            const std::int64_t deleted = _outbox.Count();
            _outbox.Clear();
            _uploader.DropInFlight();
            engine::LogInfo("[Amplitude | SetOptOut] Opted out: {} unsent events deleted, nothing more is sent", deleted);
        }
        _optOut = optOut;
    }
    void SetUserId(const std::string& userId) override { _userId = userId; }
    // Merges into what is already set: {"level":3} followed by {"coins":10} leaves both, and a key
    // absent from `properties` keeps its value.
    void SetUserProperties(const Json& properties) override {
        if (!properties.is_object()) return;
        // The router sets them before every event, mostly unchanged: re-serialise only on a change.
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            Json& value = _userProperties[it.key()];
            if (value == it.value()) continue;
            value = it.value();
            _userPropertiesStale = true;
        }
    }
    void LogEvent(const std::string& eventType, const Json& eventProperties) override {
        Log(eventType, eventProperties, nullptr);
    }
    void LogEvent(const std::string& eventType, const Json& eventProperties,
                  const std::vector<std::string>& keys) override {
        Log(eventType, eventProperties, &keys);
    }

    void Pump() override {
        if (!_optOut) _uploader.Pump();
    }
    // Stores pending rows at once, but only asks for the upload; sending starts in a later Pump.
    void Flush() override {
        _uploader.Flush();
        _outbox.Commit();
        _outbox.Checkpoint();
    }
    bool FinishUploads(double seconds) override { return _optOut || _uploader.FinishUploads(seconds); }
    BackendStatus Status() const override { return _uploader.Status(); }

private:
    // Written as text straight into a kept buffer: the stored row is the event object the intake
    // takes, the text a map of these members would dump (the device id is ours, written as it is).
    void Log(const std::string& eventType, const Json& eventProperties, const std::vector<std::string>* keys) {
        // Events logged before Initialize or while opted out are lost, not kept for later.
        if (!_initialized || _optOut) return;
        util::JsonTextWriter& writer = util::ThreadJsonTextWriter();
        // Has to be finished before the row is begun, since the same writer serves both buffers.
        // The flag starts out true, so the text exists by the first event.
        if (_userPropertiesStale) {
            _userPropertiesText.clear();
            writer.Begin(_userPropertiesText);
            writer.Value(_userProperties);
            _userPropertiesStale = false;
        }
        _row.clear();
        writer.Begin(_row);
        _row += R"({"event_type":)";
        writer.String(eventType);
        _row += R"(,"device_id":")";
        _row += _deviceId;
        _row += R"(",)";
        // Each optional member brings its own trailing comma, so leaving it out keeps the row
        // valid JSON.
        if (!_userId.empty()) {
            _row += R"("user_id":)";
            writer.String(_userId);
            _row += ',';
        }
        // Time and insert id are fixed here and stored with the row, so a resend hours later
        // carries the same values and the service can recognise the duplicate.
        fmt::format_to(std::back_inserter(_row), R"("time":{},"insert_id":")", UtcMilliseconds());
        AppendNewUuid(_row);
        // The text starts with the quote that closes the insert id. Event ids count from 1 for
        // each client object.
        fmt::format_to(std::back_inserter(_row), R"(","session_id":{},"event_id":{},"platform":"Desktop","os_name":"linux",)",
                       _sessionId, ++_eventId);
        if (!_options.appVersion.empty()) {
            _row += R"("app_version":)";
            writer.String(_options.appVersion);
            _row += ',';
        }
        _row += R"("event_properties":)";
        if (!eventProperties.is_object()) {
            _row += "{}";
        } else if (!keys) {
            writer.Value(eventProperties);
        } else {
            writer.BeginObject();
            // The order comes from the properties, not from `keys`: {"a":1,"b":2,"c":3} with keys
            // c and a gives {"a":1,"c":3}. Keys without a matching property are ignored.
            for (auto it = eventProperties.begin(); it != eventProperties.end(); ++it) {
                if (std::find(keys->begin(), keys->end(), it.key()) == keys->end()) continue;
                writer.Key(it.key());
                writer.Value(it.value());
            }
            writer.EndObject();
        }
        _row += R"(,"user_properties":)";
        _row += _userPropertiesText;
        _row += '}';
        _outbox.Add(_row);
    }

    // The order of these members matters: `_options` is read while the others are built, and
    // `_uploader` refers to the outbox and the intake, so it is built after them and destroyed
    // before them.
    DesktopClientOptions _options;
    EventOutbox _outbox;
    BatchIntake _intake;
    OutboxUploader _uploader;
    std::string _deviceId;
    std::int64_t _sessionId;
    std::int64_t _eventId = 0;
    std::string _userId;
    Json _userProperties = Json::object();
    std::string _userPropertiesText;
    bool _userPropertiesStale = true;  // the text is to be made again
    std::string _row;                  // each event's text on its way to the outbox, kept from event to event
    bool _initialized = false;
    bool _optOut = false;
    bool _logging = false;
};

}  // namespace

std::unique_ptr<ProductAnalyticsSdk> CreateDesktopProductAnalytics(DesktopClientOptions options) {
    return std::make_unique<DesktopProductAnalytics>(std::move(options));
}

}  // namespace platform
