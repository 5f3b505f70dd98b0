#pragma once
// A stand-in HTTP server on 127.0.0.1 for the tests: a port of its own, handlers set by the
// test, every request recorded. Stopped (and joined) when the object goes.
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace analytics_test {

class LocalHttpServer {
public:
    struct Received {
        std::string method, path, body, apiKey, contentType;
        std::multimap<std::string, std::string> params;
    };

    LocalHttpServer() {
        _server.set_logger([this](const httplib::Request& request, const httplib::Response&) {
            std::lock_guard lock(_mutex);
            Received received{request.method, request.path, request.body, request.get_header_value("x-api-key"),
                              request.get_header_value("Content-Type"), {}};
            for (const auto& [key, value] : request.params) received.params.emplace(key, value);
            _received.push_back(std::move(received));
        });
        // One request per connection, so stopping never waits out a kept-alive socket.
        _server.set_keep_alive_max_count(1);
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // Bounded: the socket is bound already, the loop only has to start.
        for (int i = 0; i < 500 && !_server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~LocalHttpServer() {
        _server.stop();
        _thread.join();
    }

    httplib::Server& Server() { return _server; }
    int Port() const { return _port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    std::vector<Received> ReceivedRequests() const {
        std::lock_guard lock(_mutex);
        return _received;
    }
    std::size_t ReceivedCount() const {
        std::lock_guard lock(_mutex);
        return _received.size();
    }

    // A loopback port with nothing listening on it.
    static int ClosedPort() {
        httplib::Server probe;
        const int port = probe.bind_to_any_port("127.0.0.1");
        return port;  // the socket closes with `probe`
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::vector<Received> _received;
};

}  // namespace analytics_test
