#pragma once
// A small listener list for UI events (button clicks, slider values, drags). Listeners
// may add or remove listeners while it is being invoked: removed ones are skipped, added
// ones are first called on the next invocation.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Id = std::uint32_t;
    using Listener = std::function<void(Args...)>;

    // Returns the id that removes it again; 0 is never an id.
    Id AddListener(Listener listener) {
        if (!listener) return 0;
        const Id id = ++_lastId;
        _slots.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    bool RemoveListener(Id id) {
        for (Slot& slot : _slots)
            if (slot.id == id && slot.fn) {
                slot.fn.reset();
                Compact();
                return true;
            }
        return false;
    }
    void RemoveAllListeners() {
        for (Slot& slot : _slots) slot.fn.reset();
        Compact();
    }
    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const Slot& slot : _slots) n += slot.fn ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) {
        ++_invoking;
        const std::size_t count = _slots.size();
        for (std::size_t i = 0; i < count && i < _slots.size(); ++i) {
            // A copy keeps the callable alive if it removes itself.
            const std::shared_ptr<Listener> fn = _slots[i].fn;
            if (fn) (*fn)(args...);
        }
        --_invoking;
        Compact();
    }

private:
    struct Slot {
        Id id;
        std::shared_ptr<Listener> fn;
    };
    void Compact() {
        if (_invoking == 0) std::erase_if(_slots, [](const Slot& s) { return !s.fn; });
    }

    std::vector<Slot> _slots;
    Id _lastId = 0;
    int _invoking = 0;
};

}  // namespace engine
