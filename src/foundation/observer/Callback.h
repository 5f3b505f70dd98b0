#pragma once
// An observer list that stays correct while its handlers add or remove handlers (themselves
// included), clear it, or raise it again. Removals during a call leave placeholders that are
// compacted away when the outermost call ends, so indices stay valid for every running call.
//
// Subscribe adds a delegate as Add does and hands back a subscription that removes it again
// (by the same Remove) when it is destroyed or reset; see engine/core/Subscription.h.
#include "engine/core/Subscription.h"
#include "foundation/observer/CallbackData.h"
#include "foundation/observer/CallbackDelegate.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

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
    void Call(T* callbackData);

    bool HasCallback(const Delegate& callbackDelegate) const { return _delegateToIndex.contains(callbackDelegate.Key()); }
    // Entries including the removal placeholders of a call in progress.
    int32_t Count() const { return static_cast<int32_t>(_delegates.size()); }
    bool IsCallInProgress() const { return _callCount > 0; }

private:
    static constexpr int32_t kNoMinIndex = std::numeric_limits<int32_t>::max();
    static constexpr int32_t kNoMaxIndex = std::numeric_limits<int32_t>::min();

    // Ends a call on every path out of Call, a throwing handler included.
    class CallScope {
    public:
        explicit CallScope(Callback& callback) : _callback(callback) { ++_callback._callCount; }
        ~CallScope() { _callback.EndCall(); }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        Callback& _callback;
    };

    static void ForceRemovalDummy(T* /*callbackData*/) {}
    static bool IsRemovalPlaceholder(const Delegate& entry) { return entry.template Calls<&ForceRemovalDummy>(); }
    static bool IsRemovalPlaceholderEntry(const std::unique_ptr<Delegate>& entry) { return IsRemovalPlaceholder(*entry); }
    // The entry stops calling anything but keeps its callable alive: it may be the one running.
    static void MakeRemovalPlaceholder(Delegate& entry) { entry.template Redirect<&ForceRemovalDummy>(); }

    // A subscription's way back in: its own link is already gone.
    static void RemoveSubscribed(void* callback, const engine::DelegateKey& key) noexcept {
        static_cast<Callback*>(callback)->RemoveKey(key);
    }

    bool Append(Delegate&& callbackDelegate);
    bool RemoveKey(const typename Delegate::Identity& key) noexcept;
    void EndCall() noexcept;
    void CompactPendingRemovals() noexcept;
    void EmptyList() noexcept;

    bool _requiresClearAfterCall = false;
    int32_t _callCount = 0;
    // Each entry lives on its own, so a running handler stays put while others append.
    std::vector<std::unique_ptr<Delegate>> _delegates;
    std::unordered_map<typename Delegate::Identity, int32_t, typename Delegate::IdentityHash> _delegateToIndex;
    int32_t _minIndexToRemove = kNoMinIndex;
    int32_t _maxIndexToRemove = kNoMaxIndex;
    // Last, so it is destroyed first: outstanding subscriptions go inert before any entry
    // (and whatever its callable holds) is destroyed.
    engine::SubscriptionList _subscriptions{this, &RemoveSubscribed};
};

template <class T>
bool Callback<T>::Append(Delegate&& callbackDelegate) {
    const auto key = callbackDelegate.Key();
    if (!callbackDelegate || _delegateToIndex.contains(key)) return false;
    _delegates.push_back(std::make_unique<Delegate>(std::move(callbackDelegate)));
    _delegateToIndex.emplace(key, Count() - 1);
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
    const auto found = _delegateToIndex.find(key);
    if (found == _delegateToIndex.end()) return false;
    const int32_t index = found->second;
    _delegateToIndex.erase(found);
    if (IsCallInProgress()) {
        MakeRemovalPlaceholder(*_delegates[static_cast<std::size_t>(index)]);
        _minIndexToRemove = std::min(_minIndexToRemove, index);
        _maxIndexToRemove = std::max(_maxIndexToRemove, index);
        return true;
    }
    for (auto& [other, mapped] : _delegateToIndex)
        if (mapped > index) --mapped;
    _delegates.erase(_delegates.begin() + index);
    return true;
}

template <class T>
void Callback<T>::RemoveAll() {
    _subscriptions.ForgetAll();
    if (!IsCallInProgress()) {
        EmptyList();
        return;
    }
    for (auto& entry : _delegates) MakeRemovalPlaceholder(*entry);
    _delegateToIndex.clear();
    if (!_delegates.empty()) {
        _minIndexToRemove = 0;
        _maxIndexToRemove = Count() - 1;
    }
}

template <class T>
void Callback<T>::Clear(bool clearAfterCall) {
    RemoveAll();
    _requiresClearAfterCall = clearAfterCall && IsCallInProgress();
}

template <class T>
void Callback<T>::Call(T* callbackData) {
    const std::size_t count = _delegates.size();
    CallScope scope(*this);
    for (std::size_t i = 0; i < count; ++i) (*_delegates[i])(callbackData);
}

template <class T>
void Callback<T>::EndCall() noexcept {
    --_callCount;
    if (_callCount > 0) return;
    if (_minIndexToRemove != kNoMinIndex) CompactPendingRemovals();
    if (_requiresClearAfterCall) Clear(true);
}

template <class T>
void Callback<T>::CompactPendingRemovals() noexcept {
    if (std::all_of(_delegates.begin(), _delegates.end(), IsRemovalPlaceholderEntry)) {
        EmptyList();
        return;
    }
    const auto first = _delegates.begin() + _minIndexToRemove;
    const auto last = _delegates.begin() + _maxIndexToRemove + 1;
    const auto keptEnd = std::remove_if(first, last, IsRemovalPlaceholderEntry);
    _delegates.erase(keptEnd, last);
    // Every live entry is in the map already; only its index moves, so nothing allocates.
    for (std::size_t i = static_cast<std::size_t>(_minIndexToRemove); i < _delegates.size(); ++i)
        _delegateToIndex.find(_delegates[i]->Key())->second = static_cast<int32_t>(i);
    _minIndexToRemove = kNoMinIndex;
    _maxIndexToRemove = kNoMaxIndex;
}

template <class T>
void Callback<T>::EmptyList() noexcept {
    _delegates.clear();
    _delegateToIndex.clear();
    _minIndexToRemove = kNoMinIndex;
    _maxIndexToRemove = kNoMaxIndex;
}

}  // namespace Vantorel::Patterns::Observer
