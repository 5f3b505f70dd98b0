#pragma once
// All of one component's subscriptions in one member:
//
//   _subscriptions += hub.OnGameWon.Subscribe<&DriveSystem::MotorOff>(this);
//   ...
//   _subscriptions.Clear();  // or let destruction do it
//
// Clear removes them in the order they were added and keeps the storage, so a component
// that subscribes again on its next enable allocates nothing; the subscriptions themselves
// never allocate (see Subscription.h).
#include "engine/core/Subscription.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class SubscriptionSet {
public:
    SubscriptionSet() = default;
    SubscriptionSet(SubscriptionSet&&) noexcept = default;
    SubscriptionSet& operator=(SubscriptionSet&& other) noexcept {
        if (this != &other) {
            Clear();
            _subscriptions = std::move(other._subscriptions);
        }
        return *this;
    }
    ~SubscriptionSet() { Clear(); }

    // An inert subscription (nothing was added) is not kept.
    SubscriptionSet& operator+=(Subscription subscription) {
        if (!subscription) return *this;
        // One allocation covers a typical component's subscriptions.
        if (_subscriptions.capacity() == 0) _subscriptions.reserve(kFirstCapacity);
        _subscriptions.push_back(std::move(subscription));
        return *this;
    }

    void Clear() noexcept {
        for (Subscription& subscription : _subscriptions) subscription.Reset();
        _subscriptions.clear();
    }

    bool IsEmpty() const noexcept { return _subscriptions.empty(); }
    // Subscriptions held, including any whose delegate has since been removed by other means.
    std::size_t Count() const noexcept { return _subscriptions.size(); }

private:
    static constexpr std::size_t kFirstCapacity = 8;

    std::vector<Subscription> _subscriptions;
};

}  // namespace engine
