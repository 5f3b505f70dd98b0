#pragma once
// Moves one back end's outbox to its service: batches of at most `maxBatch` events, an upload
// round every `interval` seconds in the foreground (draining back to back while uploads
// succeed), on Flush() and at exit. Network errors and 5xx are retried with a doubling wait;
// a 429 waits at least `throttleWait`; a 413 halves the batch; events the service refuses for
// good are dropped with one log line. Everything here runs on the main thread; the transfer
// itself runs on the HTTP client's worker.
#include "platform/http/HttpClient.h"
#include "platform/outbox/AnalyticsBackend.h"
#include "platform/outbox/EventOutbox.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct UploadPolicy {
    double interval = 30.0;
    double firstRetryWait = 2.0;
    double maxRetryWait = 600.0;
    double throttleWait = 30.0;
    int maxBatch = 30;
};

// What a service's answer means for the batch sent.
struct UploadVerdict {
    enum class Kind { eDelivered, eRetry, eThrottled, eTooLarge, eRejected } kind = Kind::eRetry;
    // eRejected: the batch positions refused; empty means the whole batch. The rest is sent again.
    std::vector<int> rejectedPositions;
};

// What the status alone says, as every intake reads it: 200 delivered, 413 too large, 429
// throttled, 5xx, 408 and network errors worth a retry, anything else refused.
UploadVerdict VerdictByStatus(const HttpResponse& response);

// One service's upload interface.
class IntakeFormat {
public:
    virtual ~IntakeFormat() = default;
    virtual int MaxEventsPerRequest() const = 0;
    // An address and the credentials are configured.
    virtual bool CanSend() const = 0;
    virtual HttpRequest BuildRequest(const std::vector<EventOutbox::Row>& batch) const = 0;
    virtual UploadVerdict Classify(const HttpResponse& response, int batchSize) const = 0;
};

class OutboxUploader {
public:
    using Clock = std::function<double()>;  // monotonic seconds

    OutboxUploader(std::string name, EventOutbox& outbox, const IntakeFormat& format, UploadPolicy policy = {},
                   Clock clock = {});

    void Pump();
    void Flush() { _flushRequested = true; }
    // Pumps until nothing is in flight and nothing could be sent now, or `seconds` pass.
    bool FinishUploads(double seconds);
    // Forgets a batch in flight (its events were deleted meanwhile).
    void DropInFlight() { _inFlightIds.clear(); }
    BackendStatus Status() const;

private:
    void Finish(const HttpResponse& response);
    bool StartBatch(double now);
    double RetryWait() const;

    std::string _name;
    EventOutbox& _outbox;
    const IntakeFormat& _format;
    UploadPolicy _policy;
    Clock _clock;
    HttpClient _client;
    std::shared_ptr<HttpTransfer> _transfer;
    std::vector<std::int64_t> _inFlightIds;
    int _batchLimit;
    int _failures = 0;
    double _nextDue = 0;        // the next upload round
    double _notBefore = 0;      // backing off until then
    bool _draining = true;      // rows left over from an earlier run go at once
    bool _flushRequested = false;
    std::int64_t _delivered = 0;
    std::int64_t _rejected = 0;
    bool _reportedFailure = false;
    bool _deliveredThisRound = false;
};

}  // namespace platform
