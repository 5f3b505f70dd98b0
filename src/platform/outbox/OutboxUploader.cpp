/*
 * Moves events out through repeated Pump calls, with at most one batch in flight. Pump hands a
 * finished transfer to Finish, which removes rows, changes the batch limit or sets a back-off;
 * StartBatch may then send the next batch in the same call. Rows stay in the outbox until a
 * verdict removes them, so a failed batch is simply read again. `_draining`, `_flushRequested` or
 * `_nextDue` opens a round, and only an attempt that finds no rows closes it.
 */
#include "platform/outbox/OutboxUploader.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace platform {
namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// An empty `clock` falls back to the steady clock, which does not jump when the system time is
// set. A `maxBatch` below 1 counts as 1.
OutboxUploader::OutboxUploader(std::string name, EventOutbox& outbox, const IntakeFormat& format, UploadPolicy policy,
                               Clock clock)
    : _name(std::move(name)),
      _outbox(outbox),
      _format(format),
      _policy(policy),
      _clock(clock ? std::move(clock) : Clock(SteadySeconds)),
      _batchLimit(std::max(1, policy.maxBatch)) {}

// Callers raise `_failures` first, so the first failure waits `firstRetryWait` itself. With the
// defaults the waits are 2, 4, 8 and so on to 512 seconds at the ninth failure; the tenth would
// give 1024 and is capped at 600.
double OutboxUploader::RetryWait() const {
    const double wait = _policy.firstRetryWait * std::pow(2.0, std::max(0, _failures - 1));
    return std::min(wait, _policy.maxRetryWait);
}

void OutboxUploader::Pump() {
    // Comes before the early returns, so the outbox is committed even while a transfer runs or a
    // back-off holds.
    _outbox.Commit(_inFlightIds.empty() ? 0 : _inFlightIds.back());
    if (_transfer) {
        if (!_transfer->Done()) return;
        const std::shared_ptr<HttpTransfer> done = std::move(_transfer);
        Finish(done->Response());
    }
    const double now = _clock();
    const bool due = _draining || _flushRequested || now >= _nextDue;
    // A back-off outranks a flush: the request stays set and takes effect once `_notBefore` has
    // passed.
    if (!due || now < _notBefore || !_format.CanSend()) return;
    if (!StartBatch(now)) {
        // Nothing left: the next round comes after the interval. The log of a round is small
        // now, so folding it in costs little; left alone it would grow until the background.
        if (_deliveredThisRound) _outbox.Checkpoint();
        _deliveredThisRound = false;
        _draining = false;
        _flushRequested = false;
        _nextDue = now + _policy.interval;
    }
}

bool OutboxUploader::StartBatch(double /*now*/) {
    if (_outbox.Count() - _outbox.Buffered() <= 0) return false;
    const int size = std::min(_batchLimit, std::max(1, _format.MaxEventsPerRequest()));
    std::vector<EventOutbox::Row> batch = _outbox.Oldest(size);
    if (batch.empty()) return false;
    _inFlightIds.clear();
    for (const auto& row : batch) _inFlightIds.push_back(row.id);
    _transfer = _client.Send(_format.BuildRequest(batch));
    return true;
}

void OutboxUploader::Finish(const HttpResponse& response) {
    const double now = _clock();
    const int size = static_cast<int>(_inFlightIds.size());
    std::vector<std::int64_t> ids = std::move(_inFlightIds);
    _inFlightIds.clear();
    if (ids.empty()) return;  // cleared meanwhile (opted out)
    const UploadVerdict verdict = _format.Classify(response, size);
    using Kind = UploadVerdict::Kind;
    switch (verdict.kind) {
        case Kind::eDelivered:
            _outbox.Remove(ids);
            _delivered += size;
            _deliveredThisRound = true;
            _failures = 0;
            _reportedFailure = false;
            _batchLimit = std::max(1, _policy.maxBatch);
            _draining = true;  // keep going while there is more
            return;
        case Kind::eTooLarge:
            // Halves the batch actually sent, which may be smaller than the limit: 30, 15, 7, 3,
            // 1. Its rows stay and the round stays open. A single event cannot shrink further, so
            // it falls through and is dropped.
            if (size > 1) {
                _batchLimit = std::max(1, size / 2);
                return;
            }
            [[fallthrough]];
        case Kind::eRejected: {
            std::vector<std::int64_t> refused;
            if (verdict.kind == Kind::eTooLarge || verdict.rejectedPositions.empty()) {
                refused = ids;
            } else {
                for (const int position : verdict.rejectedPositions)
                    if (position >= 0 && position < size) refused.push_back(ids[static_cast<std::size_t>(position)]);
            }
            // Rows not refused stay: of three sent with position 1 refused, rows 0 and 2 go out
            // again.
            _outbox.Remove(refused);
            _rejected += static_cast<std::int64_t>(refused.size());
            engine::LogWarning("[{} | Upload] The service refused {} event(s) for good (status {}); dropped", _name,
                               refused.size(), response.status);
            _draining = true;
            return;
        }
        case Kind::eThrottled:
            ++_failures;
            // With the defaults, 30 seconds apply until the fifth failure in a row, when the
            // doubling reaches 32.
            _notBefore = now + std::max(_policy.throttleWait, RetryWait());
            break;
        case Kind::eRetry:
            ++_failures;
            _notBefore = now + RetryWait();
            break;
    }
    if (!_reportedFailure)
        engine::LogInfo("[{} | Upload] Upload failed ({}); retrying with growing waits", _name,
                        response.networkError ? response.error : "status " + std::to_string(response.status));
    _reportedFailure = true;
    _draining = true;
}

bool OutboxUploader::FinishUploads(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    _flushRequested = true;
    for (;;) {
        Pump();
        const bool idle = !_transfer;
        // A back-off ends the wait too, so true does not mean that the outbox is empty.
        if (idle && (!_format.CanSend() || _outbox.Count() == 0 || _clock() < _notBefore)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return idle;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

BackendStatus OutboxUploader::Status() const {
    BackendStatus status;
    status.name = _name;
    status.canSend = _format.CanSend();
    status.unsent = _outbox.Count();
    status.delivered = _delivered;
    status.rejected = _rejected;
    status.droppedOverCap = _outbox.DroppedOverCap();
    status.uploading = _transfer != nullptr;
    return status;
}

UploadVerdict VerdictByStatus(const HttpResponse& response) {
    using Kind = UploadVerdict::Kind;
    if (response.networkError) return {Kind::eRetry, {}};
    if (response.status == 200) return {Kind::eDelivered, {}};
    if (response.status == 413) return {Kind::eTooLarge, {}};
    if (response.status == 429) return {Kind::eThrottled, {}};
    // Without the 408 here the last line would refuse the batch, and Finish would delete it.
    if (response.status >= 500 || response.status == 408) return {Kind::eRetry, {}};
    return {Kind::eRejected, {}};
}

}  // namespace platform
