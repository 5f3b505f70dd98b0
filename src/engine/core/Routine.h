#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the engine.
//
//   engine::Routine Blink(Light* light, float period) {   // pass values as parameters:
//       for (;;) {                                         // a capturing lambda coroutine dangles
//           light->Toggle();
//           co_await engine::Delay{period};
//       }
//   }
//   component.StartRoutine(Blink(light, 0.5f));
//
// Awaitables and when they resume:
//   NextFrame       the next frame, after the frame calls
//   Delay{s}        the first frame whose game time has reached start + s (Delay{0}: next frame)
//   WaitUntil(pred) pred is checked at once, then once a frame after the frame calls
//   EndOfFrame      this frame's end-of-frame phase, or the next frame's if that has begun
//   NextFixedStep   after the next physics step (a step under way does not count)
//   a Routine       runs it at once as a nested routine; the parent goes on the moment it ends
// Stopping a routine destroys its whole chain; a running one ends at its next suspension.
// An exception escaping a routine is logged and ends the chain.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

using RoutineId = std::uint64_t;  // 0 is never a valid routine

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, NextFixedStep, Delay, Until };

struct RoutineRecord;  // engine-side bookkeeping of a started root routine

class Routine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(handle_type h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_handle); }
    handle_type Release() { return std::exchange(_handle, {}); }

    // co_await on a Routine runs it as a nested routine.
    bool await_ready() const noexcept;
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}

    struct promise_type {
        RoutineRecord* record = nullptr;          // set for every frame in a started chain
        handle_type continuation;                 // the awaiting parent, if nested
        WaitKind wait = WaitKind::None;
        double waitUntilTime = 0;                 // Delay: game time to resume at
        std::uint64_t waitStamp = 0;              // frame / fixed-step number the wait was issued in
        bool (*untilThunk)(void*) = nullptr;      // Until: type-erased predicate
        void* untilContext = nullptr;
        bool failed = false;                      // ended by an exception: the whole chain ends

        Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(handle_type h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Frames come from a pool of size classes, so starting a routine in a running level
        // does not allocate once a frame of its size has been used before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

private:
    handle_type _handle{};
};

// Records a wait on the awaiting frame (stamped with the current frame / fixed step) so
// the engine resumes it in the matching phase of the frame loop.
void BeginWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double seconds = 0) noexcept;

// Wait awaitables.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};
struct Delay {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

template <class Predicate>
struct WaitUntil {
    explicit WaitUntil(Predicate p) : predicate(std::move(p)) {}
    Predicate predicate;
    bool await_ready() { return predicate(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
        auto& p = h.promise();
        p.untilContext = this;
        p.untilThunk = [](void* self) { return static_cast<bool>(static_cast<WaitUntil*>(self)->predicate()); };
        BeginWait(h, WaitKind::Until);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
