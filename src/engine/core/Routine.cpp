/*
 * Connects the frames of nested routines into a chain and tells the engine which frame to resume.
 * Awaiting a routine passes the parent's record to the child; each wait goes through BeginWait to
 * the scheduler named in that record, and the end of a child hands control back to its parent. An
 * exception stops that hand-back and ends the chain.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

#include <exception>

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The frame held so far is destroyed, along with any nested frames it owns, before the new
        // one is taken over.
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    // A nested routine's frame is owned here, in the awaiting frame; destroying the root
    // therefore destroys the whole chain.
    if (_handle) _handle.destroy();
}

// An empty or finished routine has nothing to run, so the parent goes on without suspending.
bool Routine::await_ready() const noexcept { return !_handle || _handle.done(); }

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    promise_type& child = _handle.promise();
    // Without the shared record, a wait inside the child could not reach the scheduler.
    child.record = parent.promise().record;
    child.continuation = parent;
    return _handle;  // start the child straight away
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(handle_type h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation && !p.failed) {
        // The parent is the chain's innermost live frame again.
        if (p.record) p.record->current = p.continuation;
        // Returning the handle transfers control directly, so long runs of nested routines don't
        // deepen the stack.
        return p.continuation;
    }
    // A root that failed has no continuation, so it is marked finished just like one that returned
    // normally.
    if (p.record) {
        if (p.continuation)
            p.record->stopRequested = true;  // a failed nested routine ends its whole chain
        else
            p.record->finished = true;
    }
    // Gives control back to whoever resumed the chain.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Read by FinalAwaiter, which runs after this and must not resume the parent.
    failed = true;
    try {
        // Rethrows the exception in flight so that the handlers below can tell its type.
        throw;
    } catch (const std::exception& e) {
        LogError("[Engine | Routine] A routine ended by an exception: {}", e.what());
    } catch (...) {
        LogError("[Engine | Routine] A routine ended by an unknown exception");
    }
}

void BeginWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double seconds) noexcept {
    Routine::promise_type& p = h.promise();
    if (!p.record) {
        p.wait = kind;
        LogError("[Engine | Routine] A routine that was never started waits; it will not resume");
        return;
    }
    p.record->scheduler->BeginWait(p, kind, seconds);
    // A nested frame may be the one waiting, so the engine must resume this frame and not the
    // root.
    p.record->current = h;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    BeginWait(h, WaitKind::NextFrame);
}
void EndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    BeginWait(h, WaitKind::EndOfFrame);
}
void NextFixedStep::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    BeginWait(h, WaitKind::NextFixedStep);
}
void Delay::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    BeginWait(h, WaitKind::Delay, seconds);
}

}  // namespace engine
