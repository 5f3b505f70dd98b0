// Coroutine frames of routines, recycled by size class. Routines run on the thread of their
// engine; each thread has its own pool. A pool lives as long as its thread and is never
// torn down, since a frame may be returned by an object destroyed at exit after it.
#include "engine/core/Routine.h"

#include <array>
#include <new>
#include <utility>

namespace engine {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled
constexpr std::size_t kRefill = 8;    // frames made at once when a class runs dry

struct FreeFrame {
    FreeFrame* next;
};

class FramePool {
public:
    FramePool() = default;
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator new(size);
        if (!_free[c])
            for (std::size_t i = 0; i < kRefill; ++i) Give(::operator new((c + 1) * kGranule), c);
        return std::exchange(_free[c], _free[c]->next);
    }
    void Return(void* frame, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses)
            ::operator delete(frame);
        else
            Give(frame, c);
    }

private:
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }
    void Give(void* frame, std::size_t c) noexcept { _free[c] = new (frame) FreeFrame{_free[c]}; }

    std::array<FreeFrame*, kClasses> _free{};
};

FramePool& Pool() {
    thread_local FramePool* pool = new FramePool;
    return *pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return Pool().Take(size); }
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { Pool().Return(frame, size); }

}  // namespace engine
