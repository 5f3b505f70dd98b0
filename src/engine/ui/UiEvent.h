#pragma once
// A small listener list for UI events (button clicks, slider values, drags). Listeners
// may add or remove listeners while it is being invoked: removed ones are skipped, added
// ones are first called on the next invocation after the outermost one in progress.
//
// Listeners are engine delegates: a method, a function or a small lambda is stored in the
// list itself, and the first kInlineListeners listeners need no heap at all.
#include "engine/core/Delegate.h"
#include "engine/core/Subscription.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Listener = Delegate<void(Args...)>;
    static constexpr std::size_t kInlineListeners = 4;

    UiEvent() = default;
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;

    // Called on every invocation until all listeners are removed; adding one twice calls it twice.
    void AddListener(Listener listener) { Append(std::move(listener)); }
    // As AddListener; the listener goes with the subscription. Inert for an empty listener.
    [[nodiscard]] Subscription Subscribe(Listener listener) {
        const std::uint32_t id = Append(std::move(listener));
        return id ? _subscriptions.Track(KeyOf(id)) : Subscription();
    }
    template <auto Method, class Class>
    [[nodiscard]] Subscription Subscribe(Class* object) {
        return Subscribe(Listener::template Bind<Method>(object));
    }

    void RemoveAllListeners() {
        _subscriptions.ForgetAll();
        _pending.clear();
        if (_invoking > 0) {
            for (std::size_t i = 0; i < _count; ++i) At(i).id = 0;
            _removedDuringInvoke = _count > 0;
            return;
        }
        Truncate(0);
    }

    std::size_t ListenerCount() const {
        std::size_t n = _pending.size();
        for (std::size_t i = 0; i < _count; ++i) n += At(i).id ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) {
        InvokeScope scope(*this);
        const std::size_t count = _count;
        for (std::size_t i = 0; i < count; ++i) {
            Entry& entry = At(i);
            if (entry.id) entry.listener(args...);
        }
    }

private:
    struct Entry {
        Listener listener;
        std::uint32_t id = 0;  // 0: removed during an invocation
    };

    // Ends an invocation on every path out of Invoke, a throwing listener included.
    class InvokeScope {
    public:
        explicit InvokeScope(UiEvent& event) : _event(event) { ++_event._invoking; }
        ~InvokeScope() { _event.EndInvoke(); }
        InvokeScope(const InvokeScope&) = delete;
        InvokeScope& operator=(const InvokeScope&) = delete;

    private:
        UiEvent& _event;
    };

    static DelegateKey KeyOf(std::uint32_t id) { return {nullptr, id}; }
    static void RemoveSubscribed(void* event, const DelegateKey& key) noexcept {
        static_cast<UiEvent*>(event)->RemoveById(static_cast<std::uint32_t>(key.id));
    }

    Entry& At(std::size_t i) { return i < kInlineListeners ? _inline[i] : _overflow[i - kInlineListeners]; }
    const Entry& At(std::size_t i) const { return i < kInlineListeners ? _inline[i] : _overflow[i - kInlineListeners]; }

    // The new entry's id, 0 when nothing was added. During an invocation entries wait
    // aside: growing the list then could move the listener that is running.
    std::uint32_t Append(Listener&& listener) {
        if (!listener) return 0;
        const std::uint32_t id = NextId();
        if (_invoking > 0)
            _pending.push_back({std::move(listener), id});
        else
            Place({std::move(listener), id});
        return id;
    }

    void Place(Entry&& entry) {
        if (_count < kInlineListeners)
            _inline[_count] = std::move(entry);
        else
            _overflow.push_back(std::move(entry));
        ++_count;
    }

    std::uint32_t NextId() {
        if (++_lastId == 0) ++_lastId;  // 0 marks a removed entry
        return _lastId;
    }

    void RemoveById(std::uint32_t id) noexcept {
        for (std::size_t i = 0; i < _count; ++i) {
            Entry& entry = At(i);
            if (entry.id != id) continue;
            entry.id = 0;
            if (_invoking > 0)
                _removedDuringInvoke = true;
            else
                Compact();
            return;
        }
        for (auto it = _pending.begin(); it != _pending.end(); ++it)
            if (it->id == id) {
                _pending.erase(it);
                return;
            }
    }

    void EndInvoke() noexcept {
        if (--_invoking > 0) return;
        if (_removedDuringInvoke) Compact();
        for (Entry& entry : _pending) Place(std::move(entry));
        _pending.clear();
    }

    // Drops removed entries, keeping the order of the others.
    void Compact() noexcept {
        _removedDuringInvoke = false;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _count; ++i) {
            if (!At(i).id) continue;
            if (kept != i) At(kept) = std::move(At(i));
            ++kept;
        }
        Truncate(kept);
    }

    void Truncate(std::size_t count) noexcept {
        for (std::size_t i = count; i < _count && i < kInlineListeners; ++i) _inline[i] = Entry();
        _overflow.resize(count > kInlineListeners ? count - kInlineListeners : 0);
        _count = count;
    }

    std::array<Entry, kInlineListeners> _inline{};
    std::vector<Entry> _overflow;  // listeners past the inline ones, in order
    std::vector<Entry> _pending;   // added during an invocation
    std::size_t _count = 0;
    std::uint32_t _lastId = 0;
    int _invoking = 0;
    bool _removedDuringInvoke = false;
    // Last, so it is destroyed first: outstanding subscriptions go inert before the listeners.
    SubscriptionList _subscriptions{this, &RemoveSubscribed};
};

}  // namespace engine
