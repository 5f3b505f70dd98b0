#pragma once
// Engine-internal: owns the frames of started routines and resumes them in the frame
// loop's phases. Records are pooled, so resuming never allocates; starting may.
#include "engine/core/Routine.h"

#include <memory>
#include <vector>

namespace engine {

class Component;
class Time;
class RoutineScheduler;

struct RoutineRecord {
    RoutineId id = 0;
    RoutineScheduler* scheduler = nullptr;
    const Component* owner = nullptr;
    Routine::handle_type root{};
    Routine::handle_type current{};  // the innermost frame of the chain, whose wait counts
    bool running = false;            // its frames are on the stack right now
    bool finished = false;
    bool stopRequested = false;  // ends as soon as it suspends
    bool retired = false;        // frames destroyed; the record returns to the pool
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first suspension.
    RoutineId Start(const Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopOwnedBy(const Component& owner);
    void StopAll();
    bool IsRunning(RoutineId id) const;

    // The frame loop's resumption points.
    void ResumeAfterFixedStep();
    void ResumeFramePhase();
    void ResumeEndOfFrame();
    // Open from a frame's start until its end-of-frame phase begins.
    void SetEndOfFrameOpen(bool open) { _endOfFrameOpen = open; }

    // Stamps the waits on the awaiting frame.
    void BeginWait(Routine::promise_type& promise, WaitKind kind, double seconds) const;

private:
    class PassGuard;
    RoutineRecord& Acquire();
    void Resume(RoutineRecord& record);
    void Stop(RoutineRecord& record);
    void Retire(RoutineRecord& record);
    bool IsDue(const Routine::promise_type& promise, WaitKind phase) const;
    void ResumeDue(WaitKind phase);
    void Compact();

    const Time& _time;
    std::vector<std::unique_ptr<RoutineRecord>> _storage;
    std::vector<RoutineRecord*> _free;
    std::vector<RoutineRecord*> _active;  // start order; retired ones leave at Compact
    RoutineId _nextId = 1;
    int _passDepth = 0;
    bool _endOfFrameOpen = false;
};

}  // namespace engine
