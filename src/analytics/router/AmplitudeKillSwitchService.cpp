/*
 * Runs the kill switch request as a routine and passes its answer to the listener.
 * TryRequestKillSwitchStrategy starts the routine unless one is under way. The routine sends the
 * GET, waits for the transfer, turns the response into a TrackingOption and reports back through
 * OnRequestEnded. Service and routine share a Request whose service pointer is cleared when the
 * service is destroyed, so a routine that outlives it ends without calling it.
 */
#include "analytics/router/AmplitudeKillSwitchService.h"

#include "engine/core/Routine.h"
#include "foundation/services/ServiceManager.h"
#include "platform/http/HttpClient.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Vantorel {

// Shared by the service and its routine, so either may go first.
struct AmplitudeKillSwitchService::Request {
    AmplitudeKillSwitchService* service = nullptr;
    platform::HttpClient client;
    // Owns the transfer while the routine waits, since the wait condition holds just a raw pointer
    // to it.
    std::shared_ptr<platform::HttpTransfer> transfer;
};

namespace {

double g_requestTimeoutSeconds = 10.0;

// The parameters are taken by value because a coroutine keeps them in its own frame: the address
// and key then outlast the service that passed them.
engine::Routine RequestRoutine(std::shared_ptr<AmplitudeKillSwitchService::Request> request,
                               std::string url, std::string apiKey);

}  // namespace

AmplitudeKillSwitchService::AmplitudeKillSwitchService(std::string endpointUrl, std::string apiKey,
                                                       RequestCallback requestCallback)
    : _endpointUrl(std::move(endpointUrl)),
      _apiKey(std::move(apiKey)),
      _requestCallback(std::move(requestCallback)),
      _request(std::make_shared<Request>()) {
    _request->service = this;
}

AmplitudeKillSwitchService::~AmplitudeKillSwitchService() { _request->service = nullptr; }

double AmplitudeKillSwitchService::RequestTimeoutSeconds() { return g_requestTimeoutSeconds; }
void AmplitudeKillSwitchService::SetRequestTimeoutSeconds(double seconds) { g_requestTimeoutSeconds = seconds; }

void AmplitudeKillSwitchService::OnRequestEnded(std::optional<TrackingOption> answer) {
    // The listener runs while the request still counts as in progress, so a new request tried from
    // inside it is ignored.
    if (answer && _requestCallback) _requestCallback(*answer);
    _isRequestInProgress = false;
}

TrackingOption AmplitudeKillSwitchService::ParseAnswer(std::string_view body) {
    // Exceptions are switched off, so malformed text gives a discarded value, which is not an
    // object and ends in eNone.
    const auto parsed = nlohmann::json::parse(body, nullptr, false);
    if (!parsed.is_object()) return TrackingOption::eNone;
    const auto member = parsed.find("analytics");
    if (member == parsed.end() || !member->is_string()) return TrackingOption::eNone;
    const std::string& text = member->get_ref<const std::string&>();
    if (text == "ALL") return TrackingOption::eAll;
    if (text == "VITAL") return TrackingOption::eVital;
    return TrackingOption::eNone;
}

void AmplitudeKillSwitchService::TryRequestKillSwitchStrategy() {
    if (_isRequestInProgress) return;
    ServiceManager* registry = ServiceManager::GetInstance(true);
    if (!registry) return;
    // Set before the routine starts, so that a routine ending at once, as with an empty address,
    // has its reset of the flag kept.
    _isRequestInProgress = true;
    registry->StartRoutine(RequestRoutine(_request, _endpointUrl, _apiKey));
}

namespace {

engine::Routine RequestRoutine(std::shared_ptr<AmplitudeKillSwitchService::Request> request,
                               std::string url, std::string apiKey) {
    auto finish = [](AmplitudeKillSwitchService::Request& state, std::optional<TrackingOption> answer) {
        state.transfer.reset();
        if (state.service) state.service->OnRequestEnded(answer);
    };
    // Without an address there is no answer to report: the listener isn't called and the service
    // is merely free to try again.
    if (url.empty()) {
        finish(*request, std::nullopt);
        co_return;
    }
    platform::HttpRequest get;
    get.url = std::move(url);
    get.headers.emplace_back(AmplitudeKillSwitchService::kApiKeyIdentifier, std::move(apiKey));
    get.timeoutSeconds = AmplitudeKillSwitchService::RequestTimeoutSeconds();
    // Connecting may not take longer than the whole request is allowed.
    get.connectTimeoutSeconds = std::min(get.connectTimeoutSeconds, get.timeoutSeconds);
    request->transfer = request->client.Send(std::move(get));
    co_await engine::WaitUntil([transfer = request->transfer.get()] { return transfer->Done(); });

    TrackingOption answer = TrackingOption::eNone;
    const platform::HttpResponse& response = request->transfer->Response();
    // An error status counts as a failed request, whatever its body says.
    if (!response.networkError && response.status >= 200 && response.status < 300) answer = AmplitudeKillSwitchService::ParseAnswer(response.body);
    // The response belongs to the transfer, which finish releases, so the answer has to be worked
    // out before this call.
    finish(*request, answer);
}

}  // namespace

}  // namespace Vantorel
