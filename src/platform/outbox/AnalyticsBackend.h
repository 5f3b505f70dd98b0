#pragma once
// What every analytics back end's client offers the router besides its service's own calls:
// a per-frame pump on the main thread, a flush when the app leaves the foreground, a bounded
// wait at exit and a status for the developer view. Vendor SDKs that run on their own leave
// these empty.
#include <cstdint>
#include <string>

namespace platform {

struct BackendStatus {
    std::string name;
    bool canSend = false;           // an intake address and the credentials it needs are set
    std::int64_t unsent = 0;        // events in the outbox, not yet delivered
    std::int64_t delivered = 0;     // this process
    std::int64_t rejected = 0;      // dropped because the service refused them for good
    std::int64_t droppedOverCap = 0;
    bool uploading = false;
};

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    // Once a frame on the main thread: commit what was tracked, start and finish uploads.
    virtual void Pump() {}
    // Upload what is waiting now, without waiting for the interval.
    virtual void Flush() {}
    // Flushes and waits up to `seconds` for the uploads to finish; true when nothing is left in flight.
    virtual bool FinishUploads(double seconds) { (void)seconds; return true; }
    virtual BackendStatus Status() const { return {}; }
};

}  // namespace platform
