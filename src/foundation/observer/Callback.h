#pragma once
// An observer list that stays correct while its handlers add or remove handlers (themselves
// included), clear it, or raise it again. Removals during a call leave placeholders that are
// compacted away when the outermost call ends, so indices stay valid for every running call.
//
// Entries sit in blocks that never move (block b holds kFirstBlockSize << b of them), so a
// running handler stays put while others append, and a call walks plain arrays. Blocks are
// kept once made: a list that empties and fills again does not allocate.
//
// Subscribe adds a delegate as Add does and hands back a subscription that removes it again
// (by the same Remove) when it is destroyed or reset; see engine/core/Subscription.h.
#include "engine/core/Subscription.h"
#include "foundation/observer/CallbackData.h"
#include "foundation/observer/CallbackDelegate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

namespace Vantorel::Patterns::Observer {

template <class T = CallbackData>
class Callback {
    static_assert(std::is_base_of_v<CallbackData, T>, "callback arguments derive from CallbackData");

public:
    using Delegate = CallbackDelegate<T>;

    Callback() = default;
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;

    void Add(Delegate callbackDelegate) { Append(std::move(callbackDelegate)); }
    // As Add, and the subscription removes the delegate again; inert for an empty delegate.
    [[nodiscard]] engine::Subscription Subscribe(Delegate callbackDelegate);
    template <auto Method, class Class>
    [[nodiscard]] engine::Subscription Subscribe(Class* object) {
        return Subscribe(Delegate::template Bind<Method>(object));
    }
    void Remove(const Delegate& callbackDelegate);
    void RemoveAll();
    void Clear(bool clearAfterCall);
    // Inlined where it is raised, as the plain loop it stands for would be.
    [[gnu::always_inline]] void Call(T* callbackData);

    bool HasCallback(const Delegate& callbackDelegate) const { return IndexOf(callbackDelegate.Key()) >= 0; }
    // Entries including the removal placeholders of a call in progress.
    int32_t Count() const { return _count; }
    bool IsCallInProgress() const { return _callInProgress; }

private:
    static constexpr int32_t kNoMinIndex = std::numeric_limits<int32_t>::max();
    static constexpr int32_t kNoMaxIndex = std::numeric_limits<int32_t>::min();

    static constexpr int32_t kFirstBlockSize = 4;
    static constexpr std::size_t kBlockCount = 24;  // room for 4 << 24 entries

    // Ends a call on every path out of Call, a throwing handler included; the outermost
    // call's end applies what handlers removed or cleared meanwhile.
    // Only the outermost call marks the list and unmarks it. Both stores are constants, so
    // raising an event in a row does not wait on the previous raise's store.
    class CallScope {
    public:
        explicit CallScope(Callback& callback) : _callback(callback), _nested(callback._callInProgress) {
            _callback._callInProgress = true;
        }
        ~CallScope() {
            if (_nested) [[unlikely]] return;
            _callback._callInProgress = false;
            if (_callback.HasPendingChanges()) [[unlikely]] _callback.ApplyPendingChanges();
        }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        Callback& _callback;
        const bool _nested;
    };

    static void ForceRemovalDummy(T* /*callbackData*/) {}
    static bool IsRemovalPlaceholder(const Delegate& entry) { return entry.template Calls<&ForceRemovalDummy>(); }
    // The entry stops calling anything but keeps its callable alive: it may be the one running.
    static void MakeRemovalPlaceholder(Delegate& entry) { entry.template Redirect<&ForceRemovalDummy>(); }

    // A subscription's way back in: its own link is already gone.
    static void RemoveSubscribed(void* callback, const engine::DelegateKey& key) noexcept {
        static_cast<Callback*>(callback)->RemoveKey(key);
    }

    static std::size_t BlockOf(int32_t index) {
        return static_cast<std::size_t>(std::bit_width(static_cast<uint32_t>(index / kFirstBlockSize + 1)) - 1);
    }
    static int32_t BlockStart(std::size_t block) { return kFirstBlockSize * ((int32_t{1} << block) - 1); }
    static int32_t BlockSize(std::size_t block) { return kFirstBlockSize << block; }
    Delegate& At(int32_t index) {
        const std::size_t block = BlockOf(index);
        return _blocks[block][static_cast<std::size_t>(index - BlockStart(block))];
    }
    const Delegate& At(int32_t index) const { return const_cast<Callback*>(this)->At(index); }
    // The live entry with `key`, or -1. Lists are short and a search allocates nothing,
    // unlike an index beside them: subscribing to a list that had as many entries before is free.
    int32_t IndexOf(const typename Delegate::Identity& key) const {
        for (int32_t i = 0; i < _count; ++i)
            if (At(i).Key() == key && !IsRemovalPlaceholder(At(i))) return i;
        return -1;
    }

    bool Append(Delegate&& callbackDelegate);
    bool RemoveKey(const typename Delegate::Identity& key) noexcept;
    // Out of line, so the common call (a few handlers) stays small.
    [[gnu::noinline]] void CallLaterBlocks(int32_t count, T* callbackData);
    bool HasPendingChanges() const noexcept { return _minIndexToRemove != kNoMinIndex || _requiresClearAfterCall; }
    [[gnu::noinline]] void ApplyPendingChanges() noexcept;
    void CompactPendingRemovals() noexcept;
    // Drops the entries from `index` on (their callables go), keeping the blocks.
    void Truncate(int32_t index) noexcept;
    void EmptyList() noexcept;

    // What a call reads, together at the front.
    int32_t _count = 0;
    int32_t _minIndexToRemove = kNoMinIndex;
    int32_t _maxIndexToRemove = kNoMaxIndex;
    bool _callInProgress = false;
    bool _requiresClearAfterCall = false;
    std::array<std::unique_ptr<Delegate[]>, kBlockCount> _blocks;
    // Last, so it is destroyed first: outstanding subscriptions go inert before any entry
    // (and whatever its callable holds) is destroyed.
    engine::SubscriptionList _subscriptions{this, &RemoveSubscribed};
};

template <class T>
bool Callback<T>::Append(Delegate&& callbackDelegate) {
    const auto key = callbackDelegate.Key();
    if (!callbackDelegate || IndexOf(key) >= 0) return false;
    const std::size_t block = BlockOf(_count);
    if (block >= kBlockCount) return false;
    if (!_blocks[block]) _blocks[block] = std::make_unique<Delegate[]>(static_cast<std::size_t>(BlockSize(block)));
    At(_count) = std::move(callbackDelegate);
    ++_count;
    return true;
}

template <class T>
engine::Subscription Callback<T>::Subscribe(Delegate callbackDelegate) {
    if (!callbackDelegate) return {};
    const auto key = callbackDelegate.Key();
    // Already registered: the new subscription takes it over, so `sub = Subscribe(d)` made
    // twice keeps d registered once rather than removing it with the old subscription.
    if (!Append(std::move(callbackDelegate))) _subscriptions.Forget(key);
    return _subscriptions.Track(key);
}

template <class T>
void Callback<T>::Remove(const Delegate& callbackDelegate) {
    const auto key = callbackDelegate.Key();
    if (RemoveKey(key) && !_subscriptions.IsEmpty()) _subscriptions.Forget(key);
}

template <class T>
bool Callback<T>::RemoveKey(const typename Delegate::Identity& key) noexcept {
    const int32_t index = IndexOf(key);
    if (index < 0) return false;
    if (IsCallInProgress()) {
        MakeRemovalPlaceholder(At(index));
        _minIndexToRemove = std::min(_minIndexToRemove, index);
        _maxIndexToRemove = std::max(_maxIndexToRemove, index);
        return true;
    }
    for (int32_t i = index + 1; i < _count; ++i) At(i - 1) = std::move(At(i));
    Truncate(_count - 1);
    return true;
}

template <class T>
void Callback<T>::RemoveAll() {
    _subscriptions.ForgetAll();
    if (!IsCallInProgress()) {
        EmptyList();
        return;
    }
    for (int32_t i = 0; i < _count; ++i) MakeRemovalPlaceholder(At(i));
    if (_count > 0) {
        _minIndexToRemove = 0;
        _maxIndexToRemove = Count() - 1;
    }
}

template <class T>
void Callback<T>::Clear(bool clearAfterCall) {
    RemoveAll();
    _requiresClearAfterCall = clearAfterCall && IsCallInProgress();
}

// Entries appended meanwhile are called from the next call on.
template <class T>
inline void Callback<T>::Call(T* callbackData) {
    const int32_t count = _count;
    if (count == 0) return;
    CallScope scope(*this);
    Delegate::CallEach(_blocks[0].get(), static_cast<std::size_t>(std::min(count, kFirstBlockSize)), callbackData);
    if (count > kFirstBlockSize) [[unlikely]] CallLaterBlocks(count, callbackData);
}

template <class T>
void Callback<T>::CallLaterBlocks(int32_t count, T* callbackData) {
    for (std::size_t block = 1; BlockStart(block) < count; ++block) {
        const int32_t size = std::min(BlockSize(block), count - BlockStart(block));
        Delegate::CallEach(_blocks[block].get(), static_cast<std::size_t>(size), callbackData);
    }
}

template <class T>
void Callback<T>::ApplyPendingChanges() noexcept {
    if (_minIndexToRemove != kNoMinIndex) CompactPendingRemovals();
    if (_requiresClearAfterCall) Clear(true);
}

template <class T>
void Callback<T>::CompactPendingRemovals() noexcept {
    // Placeholders lie between the lowest and highest removed index; later entries shift down.
    int32_t kept = _minIndexToRemove;
    for (int32_t i = _minIndexToRemove; i < _count; ++i) {
        if (i <= _maxIndexToRemove && IsRemovalPlaceholder(At(i))) continue;
        if (kept != i) At(kept) = std::move(At(i));
        ++kept;
    }
    Truncate(kept);
    _minIndexToRemove = kNoMinIndex;
    _maxIndexToRemove = kNoMaxIndex;
}

template <class T>
void Callback<T>::Truncate(int32_t index) noexcept {
    for (int32_t i = index; i < _count; ++i) At(i) = Delegate();
    _count = index;
}

template <class T>
void Callback<T>::EmptyList() noexcept {
    Truncate(0);
    _minIndexToRemove = kNoMinIndex;
    _maxIndexToRemove = kNoMaxIndex;
}

}  // namespace Vantorel::Patterns::Observer
