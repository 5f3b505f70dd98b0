#pragma once
// HTTP for the analytics clients and the kill switch, on libcurl's multi interface.
//
// Transfers run on one worker thread of the client: setting up an HTTPS connection loads the
// CA bundle (tens of milliseconds) inside libcurl on whichever thread drives the transfer, and
// a frame cannot spend that. The main thread only hands a request over and, once a frame,
// looks at the transfer's Done(); the response is read there after Done() turned true. So
// no blocking call happens in a frame, and no lock is held across a transfer.
//
// HTTPS always verifies the peer and the host name. Plain http is refused unless the host is
// a loopback address (tests); redirects are not followed. Every request has a time-out.
#include "platform/http/HttpRequest.h"

#include <atomic>
#include <memory>

namespace platform {

class HttpTransfer {
public:
    bool Done() const { return _done.load(std::memory_order_acquire); }
    // Valid once Done().
    const HttpResponse& Response() const { return _response; }

private:
    friend class HttpClient;
    std::atomic<bool> _done{false};
    HttpResponse _response;
};

class HttpClient {
public:
    HttpClient();
    // Ends the worker; transfers still running end with a network error.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Never blocks on the network. A refused address completes at once with a network error.
    std::shared_ptr<HttpTransfer> Send(HttpRequest request);
    // Transfers handed over and not yet done.
    int InFlight() const;
    // Waits up to `seconds` for every transfer to finish; true when none is left.
    bool WaitIdle(double seconds);

    // Whether the client would send to `url` (https, or http to a loopback host).
    static bool IsAllowedUrl(const std::string& url, std::string* reason = nullptr);

private:
    struct Worker;
    std::unique_ptr<Worker> _worker;
};

}  // namespace platform
