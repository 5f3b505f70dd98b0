#pragma once
// One HTTP exchange: what is sent and what came back.
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
    enum class Method { eGet, ePost };
    Method method = Method::eGet;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeoutSeconds = 10.0;         // the whole exchange
    double connectTimeoutSeconds = 5.0;
};

struct HttpResponse {
    // The exchange did not complete (refused address, DNS, connection, TLS, time-out).
    bool networkError = false;
    long status = 0;
    std::string body;
    std::string error;
};

}  // namespace platform
