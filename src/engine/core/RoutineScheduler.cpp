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

// Records stay in _active while any loop walks it; retired ones are swept when the last ends.
class RoutineScheduler::PassGuard {
public:
    explicit PassGuard(RoutineScheduler& s) : _s(s) { ++_s._passDepth; }
    ~PassGuard() {
        if (--_s._passDepth == 0) _s.Compact();
    }
    PassGuard(const PassGuard&) = delete;
    PassGuard& operator=(const PassGuard&) = delete;

private:
    RoutineScheduler& _s;
};

RoutineScheduler::RoutineScheduler(const Time& time) : _time(time) {
    constexpr std::size_t kInitialRecords = 64;
    _storage.reserve(kInitialRecords);
    _free.reserve(kInitialRecords);
    _active.reserve(kInitialRecords);
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineRecord& RoutineScheduler::Acquire() {
    if (_free.empty()) {
        _storage.push_back(std::make_unique<RoutineRecord>());
        // Sweeping and starting then never need to grow these.
        _free.reserve(_storage.capacity());
        _active.reserve(_storage.capacity());
        return *_storage.back();
    }
    RoutineRecord* record = _free.back();
    _free.pop_back();
    return *record;
}

RoutineId RoutineScheduler::Start(const Component& owner, Routine routine) {
    const Routine::handle_type handle = routine.Release();
    if (!handle) return 0;
    RoutineRecord& record = Acquire();
    record = RoutineRecord{};
    record.id = _nextId++;
    record.scheduler = this;
    record.owner = &owner;
    record.root = handle;
    record.current = handle;
    handle.promise().record = &record;
    _active.push_back(&record);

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
    for (RoutineRecord* record : _active)
        if (record->id == id) {
            Stop(*record);
            return;
        }
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
    if (_active.empty()) return;
    PassGuard guard(*this);
    for (std::size_t i = 0; i < _active.size(); ++i)
        if (_active[i]->owner == &owner) Stop(*_active[i]);
}

void RoutineScheduler::StopAll() {
    PassGuard guard(*this);
    for (std::size_t i = 0; i < _active.size(); ++i) Stop(*_active[i]);
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    if (id == 0) return false;
    for (const RoutineRecord* record : _active)
        if (record->id == id) return !record->retired && !record->finished && !record->stopRequested;
    return false;
}

void RoutineScheduler::BeginWait(Routine::promise_type& promise, WaitKind kind, double seconds) const {
    promise.wait = kind;
    switch (kind) {
        case WaitKind::NextFrame:
        case WaitKind::Until:
            promise.waitStamp = _time.FrameCount();
            break;
        case WaitKind::Delay:
            promise.waitStamp = _time.FrameCount();
            promise.waitUntilTime = _time.GameTime() + (std::isfinite(seconds) && seconds > 0 ? seconds : 0.0);
            break;
        case WaitKind::EndOfFrame:
            // This frame's end-of-frame phase if it is still ahead, else the next frame's.
            promise.waitStamp = _time.FrameCount() + (_endOfFrameOpen ? 0 : 1);
            break;
        case WaitKind::NextFixedStep:
            // The step under way (if any) does not count: resume after a later one.
            promise.waitStamp = _time.FixedStepCount();
            break;
        case WaitKind::None:
            break;
    }
}

bool RoutineScheduler::IsDue(const Routine::promise_type& p, WaitKind phase) const {
    switch (phase) {
        case WaitKind::NextFixedStep:
            return p.wait == WaitKind::NextFixedStep && _time.FixedStepCount() > p.waitStamp;
        case WaitKind::EndOfFrame:
            return p.wait == WaitKind::EndOfFrame && _time.FrameCount() >= p.waitStamp;
        default:
            break;
    }
    if (_time.FrameCount() <= p.waitStamp) return false;
    switch (p.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Delay:
            return _time.GameTime() + kDelayTolerance >= p.waitUntilTime;
        case WaitKind::Until:
            return p.untilThunk(p.untilContext);
        default:
            return false;
    }
}

void RoutineScheduler::ResumeDue(WaitKind phase) {
    if (_active.empty()) return;
    PassGuard guard(*this);
    // Routines started during the pass land past `count` and wait for the next pass.
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineRecord& record = *_active[i];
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
    for (RoutineRecord* record : _active)
        if (record->retired) _free.push_back(record);
    std::erase_if(_active, [](const RoutineRecord* r) { return r->retired; });
}

}  // namespace engine
