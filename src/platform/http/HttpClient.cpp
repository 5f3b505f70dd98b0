/*
 * Sends HTTP requests without blocking the caller. Send() checks the address, queues a job and
 * returns a transfer that the caller can watch; one worker thread, made on the first accepted
 * request, drives all the jobs through a libcurl multi handle. A job moves from the incoming list
 * to the running list and ends in Finish(), which fills the response before marking the transfer
 * done. The mutex guards only the queue, the in-flight count and the stop flag, so network work
 * never holds it.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

std::once_flag g_curlGlobal;

void InitCurlOnce() {
    // Process-wide and not thread-safe in older libcurl; done once before any worker starts.
    std::call_once(g_curlGlobal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only address literals count: a name could resolve anywhere.
bool IsLoopbackHost(std::string host) {
    // A URL's IPv6 host comes in brackets, which inet_pton does not accept: "[::1]" becomes "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    // Returning any other number would make libcurl abort the transfer with a write error.
    return size * count;
}

// At least 1 ms, because libcurl reads 0 as no timeout of ours: 0.0004 s would otherwise be cut to
// 0.
long Milliseconds(double seconds) { return static_cast<long>(std::max(1.0, seconds * 1000.0)); }

}  // namespace

// Accepts https to any host and http to a loopback literal. `reason` may be null and is written
// only on refusal. The parsed handle is released on each way out, by fail() or before returning
// true.
bool HttpClient::IsAllowedUrl(const std::string& url, std::string* reason) {
    InitCurlOnce();
    CURLU* parsed = curl_url();
    const auto fail = [&](const char* why) {
        if (reason) *reason = why;
        curl_url_cleanup(parsed);
        return false;
    };
    if (!parsed) return fail("out of memory");
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return fail("not a valid address");
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(parsed, CURLUPART_HOST, &host, 0);
    const std::string schemeText = scheme ? scheme : "", hostText = host ? host : "";
    curl_free(scheme);
    curl_free(host);
    if (schemeText == "https") {
        curl_url_cleanup(parsed);
        return true;
    }
    if (schemeText == "http" && IsLoopbackHost(hostText)) {
        curl_url_cleanup(parsed);
        return true;
    }
    return fail(schemeText == "http" ? "plain http only to a loopback address" : "only https addresses");
}

// Owns the thread and the multi handle. Apart from curl_multi_wakeup(), which libcurl allows from
// any thread, the multi handle is used on the worker thread until that thread has been joined.
struct HttpClient::Worker {
    struct Job {
        std::shared_ptr<HttpTransfer> transfer;
        HttpRequest request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        char error[CURL_ERROR_SIZE] = {};
    };

    // The thread starts in the constructor's body, when the members declared after it, such as the
    // mutex, already exist.
    Worker() : multi(curl_multi_init()) { thread = std::thread([this] { Run(); }); }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // Cuts the poll short so that Run() sees the flag at once. The join must come before the
        // cleanup, since Run() still detaches its running handles on the way out.
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void Submit(std::unique_ptr<Job> job) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(job));
            // Counted from queueing, not from the start of the transfer, so WaitIdle() also waits
            // for jobs the worker has not picked up.
            ++inFlight;
        }
        curl_multi_wakeup(multi);
    }

    void Finish(Job& job, bool networkError, long status, std::string error) {
        HttpResponse& response = job.transfer->_response;
        response.networkError = networkError;
        response.status = status;
        response.error = std::move(error);
        // The release store publishes the response fields written above to a reader that sees the
        // flag with acquire ordering. It comes before the count drops, so once WaitIdle() returns
        // true the responses are complete.
        job.transfer->_done.store(true, std::memory_order_release);
        {
            std::lock_guard lock(mutex);
            --inFlight;
        }
        idle.notify_all();
    }

    void Start(std::unique_ptr<Job> job) {
        CURL* easy = curl_easy_init();
        if (!easy) {
            Finish(*job, true, 0, "cannot make a transfer");
            return;
        }
        job->easy = easy;
        const HttpRequest& request = job->request;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are not followed, as their target would not have passed IsAllowedUrl(); the
        // caller gets the 3xx status itself.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Loopback stand-ins are reached directly, whatever proxy the environment names.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,::1");
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(request.timeoutSeconds));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeoutSeconds));
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->error);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job->transfer->_response.body);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        for (const auto& [name, value] : request.headers)
            job->headers = curl_slist_append(job->headers, (name + ": " + value).c_str());
        // libcurl adds "Expect: 100-continue" to larger posts; the intakes answer at once.
        if (request.method == HttpRequest::Method::ePost) job->headers = curl_slist_append(job->headers, "Expect:");
        if (job->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);
        if (request.method == HttpRequest::Method::ePost) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // libcurl does not copy this body, so it must stay in place until the transfer ends.
            // The job owns it and lives on the heap, so moving its pointer between lists leaves
            // the bytes where they are.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        // Lets Complete() find the job again from the bare easy handle.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
        curl_multi_add_handle(multi, easy);
        running.push_back(std::move(job));
    }

    void Complete(CURL* easy, CURLcode result) {
        Job* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
        const auto it = std::find_if(running.begin(), running.end(), [&](const auto& job) { return job.get() == raw; });
        if (it == running.end()) return;
        // Taken out of the list first, so the job outlives the handle that points into its error
        // buffer, body and headers.
        std::unique_ptr<Job> job = std::move(*it);
        running.erase(it);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(job->headers);
        // An HTTP error status still counts as a completed exchange: a 404 gives networkError
        // false and status 404. Only failures of the transfer itself set networkError.
        if (result == CURLE_OK)
            Finish(*job, false, status, {});
        else
            Finish(*job, true, status, job->error[0] ? job->error : curl_easy_strerror(result));
    }

    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Job>> starting;
            {
                std::lock_guard lock(mutex);
                // Jobs still queued stay in `incoming` and are failed after the loop.
                if (stopping) break;
                starting.swap(incoming);
            }
            for (auto& job : starting) Start(std::move(job));
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            // Complete() removes the handle, which invalidates the message, so the handle and
            // result are passed by value.
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE) Complete(message->easy_handle, message->data.result);
            // Sleeps until there is socket activity, a wakeup or 200 ms have passed.
            curl_multi_poll(multi, nullptr, 0, 200, nullptr);
        }
        // Closing the client finishes each remaining job as a network error, so a caller polling
        // its transfer is not left waiting.
        for (auto& job : running) {
            curl_multi_remove_handle(multi, job->easy);
            curl_easy_cleanup(job->easy);
            curl_slist_free_all(job->headers);
            Finish(*job, true, 0, "the client was closed");
        }
        running.clear();
        for (auto& job : incoming) Finish(*job, true, 0, "the client was closed");
        incoming.clear();
    }

    CURLM* multi;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable idle;
    std::vector<std::unique_ptr<Job>> incoming;  // guarded by mutex
    int inFlight = 0;                            // guarded by mutex
    bool stopping = false;                       // guarded by mutex
    std::vector<std::unique_ptr<Job>> running;   // worker thread only
};

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

std::shared_ptr<HttpTransfer> HttpClient::Send(HttpRequest request) {
    auto transfer = std::make_shared<HttpTransfer>();
    std::string reason;
    if (!IsAllowedUrl(request.url, &reason)) {
        // A refused address comes back as a finished transfer with the reason in its error, so
        // callers handle it like any other failure.
        transfer->_response.networkError = true;
        transfer->_response.error = reason;
        transfer->_done.store(true, std::memory_order_release);
        return transfer;
    }
    if (!_worker) _worker = std::make_unique<Worker>();
    auto job = std::make_unique<Worker::Job>();
    job->transfer = transfer;
    job->request = std::move(request);
    _worker->Submit(std::move(job));
    return transfer;
}

int HttpClient::InFlight() const {
    if (!_worker) return 0;
    std::lock_guard lock(_worker->mutex);
    return _worker->inFlight;
}

bool HttpClient::WaitIdle(double seconds) {
    if (!_worker) return true;
    std::unique_lock lock(_worker->mutex);
    // True once nothing is in flight, false if the time runs out first. The count is checked
    // before waiting, so an idle client returns at once.
    return _worker->idle.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return _worker->inFlight == 0; });
}

}  // namespace platform
