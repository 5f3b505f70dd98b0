#pragma once
// Asks the remote kill switch how much product analytics may send: an HTTPS GET with the key
// in the "x-api-key" header, answered by a JSON object whose "analytics" member reads "ALL"
// or "VITAL". Anything else, an error or no answer ends in eNone. The request is a timed
// routine on the registry's component; its listener runs on the main thread in a later frame.
#include "analytics/router/TrackingOption.h"
#include "foundation/services/Service.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantorel {

class AmplitudeKillSwitchService final : public Service {
public:
    using RequestCallback = std::function<void(TrackingOption option)>;

    static constexpr const char* kApiKeyIdentifier = "x-api-key";
    // Longest wait for an answer (10 s); a time-out counts as a network error.
    static double RequestTimeoutSeconds();
    static void SetRequestTimeoutSeconds(double seconds);

    AmplitudeKillSwitchService(std::string endpointUrl, std::string apiKey, RequestCallback requestCallback);
    ~AmplitudeKillSwitchService() override;

    void TryRequestKillSwitchStrategy();
    bool IsRequestInProgress() const { return _isRequestInProgress; }

    // The request routine's end: the listener hears `answer` unless there is none.
    void OnRequestEnded(std::optional<TrackingOption> answer);

    // The answer a response body gives.
    static TrackingOption ParseAnswer(std::string_view body);

    // What the request routine shares with the service, so either may end first.
    struct Request;

private:

    std::string _endpointUrl;
    std::string _apiKey;
    bool _isRequestInProgress = false;
    RequestCallback _requestCallback;
    std::shared_ptr<Request> _request;
};

}  // namespace Vantorel
