#include "engine/core/RoutineScheduler.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace engine {
namespace {
// Game time is a sum of float frame times; a delay that ends "exactly" on a frame must not
// slip to the next one through rounding.
constexpr double kDelayTolerance = 1e-6;
}  // namespace

// Records stay in active_ while any loop walks it; retired ones are swept when the last ends.
class RoutineScheduler::PassGuard {
public:
    explicit PassGuard(RoutineScheduler& s) : s_(s) { ++s_.passDepth_; }
    ~PassGuard() {
        if (--s_.passDepth_ == 0) s_.Compact();
    }
    PassGuard(const PassGuard&) = delete;
    PassGuard& operator=(const PassGuard&) = delete;

private:
    RoutineScheduler& s_;
};

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {
    constexpr std::size_t kInitialRecords = 64;
    storage_.reserve(kInitialRecords);
    free_.reserve(kInitialRecords);
    active_.reserve(kInitialRecords);
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineRecord& RoutineScheduler::Acquire() {
    if (free_.empty()) {
        storage_.push_back(std::make_unique<RoutineRecord>());
        // Sweeping and starting then never need to grow these.
        free_.reserve(storage_.capacity());
        active_.reserve(storage_.capacity());
        return *storage_.back();
    }
    RoutineRecord* record = free_.back();
    free_.pop_back();
    return *record;
}

RoutineId RoutineScheduler::Start(const Component& owner, Routine routine) {
    const Routine::handle_type handle = routine.Release();
    if (!handle) return 0;
    RoutineRecord& record = Acquire();
    record = RoutineRecord{};
    record.id = nextId_++;
    record.scheduler = this;
    record.owner = &owner;
    record.root = handle;
    record.current = handle;
    handle.promise().record = &record;
    active_.push_back(&record);

    const RoutineId id = record.id;
    PassGuard guard(*this);
    Resume(record);
    return id;
}

void RoutineScheduler::Resume(RoutineRecord& record) {
    const Routine::handle_type frame = record.current;
    frame.promise().wait = WaitKind::None;
    record.running = true;
    frame.resume();
    record.running = false;
    if (record.finished || record.stopRequested) Retire(record);
}

void RoutineScheduler::Retire(RoutineRecord& record) {
    if (record.retired) return;
    record.retired = true;
    record.owner = nullptr;
    record.current = {};
    if (const Routine::handle_type root = std::exchange(record.root, {})) {
        // Locals' destructors may stop or start routines; keep the list still meanwhile.
        PassGuard guard(*this);
        root.destroy();
    }
}

void RoutineScheduler::Stop(RoutineRecord& record) {
    if (record.retired) return;
    record.stopRequested = true;
    // A running chain is on the stack: it ends when it next suspends.
    if (!record.running) Retire(record);
}

void RoutineScheduler::Stop(RoutineId id) {
    if (id == 0) return;
    PassGuard guard(*this);
    for (RoutineRecord* record : active_)
        if (record->id == id) {
            Stop(*record);
            return;
        }
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
    if (active_.empty()) return;
    PassGuard guard(*this);
    for (std::size_t i = 0; i < active_.size(); ++i)
        if (active_[i]->owner == &owner) Stop(*active_[i]);
}

void RoutineScheduler::StopAll() {
    PassGuard guard(*this);
    for (std::size_t i = 0; i < active_.size(); ++i) Stop(*active_[i]);
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    if (id == 0) return false;
    for (const RoutineRecord* record : active_)
        if (record->id == id) return !record->retired && !record->finished && !record->stopRequested;
    return false;
}

void RoutineScheduler::BeginWait(Routine::promise_type& promise, WaitKind kind, double seconds) const {
    promise.wait = kind;
    switch (kind) {
        case WaitKind::NextFrame:
        case WaitKind::Until:
            promise.waitStamp = time_.FrameCount();
            break;
        case WaitKind::Delay:
            promise.waitStamp = time_.FrameCount();
            promise.waitUntilTime = time_.GameTime() + (std::isfinite(seconds) && seconds > 0 ? seconds : 0.0);
            break;
        case WaitKind::EndOfFrame:
            // This frame's end-of-frame phase if it is still ahead, else the next frame's.
            promise.waitStamp = time_.FrameCount() + (endOfFrameOpen_ ? 0 : 1);
            break;
        case WaitKind::NextFixedStep:
            // The step under way (if any) does not count: resume after a later one.
            promise.waitStamp = time_.FixedStepCount();
            break;
        case WaitKind::None:
            break;
    }
}

bool RoutineScheduler::IsDue(const Routine::promise_type& p, WaitKind phase) const {
    switch (phase) {
        case WaitKind::NextFixedStep:
            return p.wait == WaitKind::NextFixedStep && time_.FixedStepCount() > p.waitStamp;
        case WaitKind::EndOfFrame:
            return p.wait == WaitKind::EndOfFrame && time_.FrameCount() >= p.waitStamp;
        default:
            break;
    }
    if (time_.FrameCount() <= p.waitStamp) return false;
    switch (p.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Delay:
            return time_.GameTime() + kDelayTolerance >= p.waitUntilTime;
        case WaitKind::Until:
            return p.untilThunk(p.untilContext);
        default:
            return false;
    }
}

void RoutineScheduler::ResumeDue(WaitKind phase) {
    if (active_.empty()) return;
    PassGuard guard(*this);
    // Routines started during the pass land past `count` and wait for the next pass.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineRecord& record = *active_[i];
        if (record.retired || record.running || record.stopRequested) continue;
        // The predicate of a WaitUntil lives in the frame: the frame counts as running.
        record.running = true;
        bool due = false;
        try {
            due = IsDue(record.current.promise(), phase);
        } catch (const std::exception& e) {
            LogError("[Engine | Routine] A routine's wait condition threw; the routine ends: {}", e.what());
            record.stopRequested = true;
        } catch (...) {
            LogError("[Engine | Routine] A routine's wait condition threw; the routine ends");
            record.stopRequested = true;
        }
        record.running = false;
        if (record.stopRequested) {
            Retire(record);
            continue;
        }
        if (due) Resume(record);
    }
}

void RoutineScheduler::ResumeAfterFixedStep() { ResumeDue(WaitKind::NextFixedStep); }
void RoutineScheduler::ResumeFramePhase() { ResumeDue(WaitKind::NextFrame); }
void RoutineScheduler::ResumeEndOfFrame() { ResumeDue(WaitKind::EndOfFrame); }

void RoutineScheduler::Compact() {
    for (RoutineRecord* record : active_)
        if (record->retired) free_.push_back(record);
    std::erase_if(active_, [](const RoutineRecord* r) { return r->retired; });
}

}  // namespace engine
