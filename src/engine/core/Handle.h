#pragma once
// Weak handles to scene objects and components: a handle reads as empty once its
// target has been destroyed. Each tracked thing holds a slot of one process-wide table
// (index + generation); a handle is those two numbers, so copying one is a plain copy and
// tracking costs no allocation per object. A freed slot is reused with its generation
// bumped, which leaves every older handle to it empty.
//
// The table is per process rather than per engine because handles outlive engines (a
// framework singleton keeps one in a static). Like the engine, it is for one thread.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class Tracked;

namespace handle_detail {
struct Slot {
    Tracked* target = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0;  // free list link; 0 ends it
};
// Slot 0 is never handed out: index 0 is the empty handle. Never freed, so handles and
// tracked things may outlive every other static.
inline constinit Slot* gSlots = nullptr;

struct SlotRef {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};
SlotRef Acquire(Tracked* target);
void Release(std::uint32_t index);
}  // namespace handle_detail

class Tracked {
public:
    Tracked() : _slot(handle_detail::Acquire(this)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { Invalidate(); }

    // Destroyed (handles read empty) though perhaps not yet freed.
    bool IsExpired() const { return _slot.index == 0; }

protected:
    // Called by the engine when destruction is final; handles read empty from here on.
    void Invalidate() {
        if (_slot.index == 0) return;
        handle_detail::Release(_slot.index);
        _slot.index = 0;
    }

private:
    template <class>
    friend class Handle;
    handle_detail::SlotRef _slot;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // NOLINTNEXTLINE: implicit by design
    Handle(T* target) : _ref(target ? target->Tracked::_slot : handle_detail::SlotRef{}) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Handle(const Handle<U>& other) : _ref(other._ref) {}  // NOLINT

    T* Get() const {
        if (_ref.index == 0) return nullptr;
        const handle_detail::Slot& slot = handle_detail::gSlots[_ref.index];
        return slot.generation == _ref.generation ? static_cast<T*>(slot.target) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    void Reset() { _ref = {}; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    template <class>
    friend class Handle;
    handle_detail::SlotRef _ref;
};

}  // namespace engine
