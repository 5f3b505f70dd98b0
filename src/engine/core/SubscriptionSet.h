#pragma once
// All of one component's subscriptions in one member:
//
//   _subscriptions += hub.OnGameWon.Subscribe<&DriveSystem::MotorOff>(this);
//   ...
//   _subscriptions.Clear();  // or let destruction do it
//
// Clear removes them in the order they were added. A component's usual handful lives in the
// set itself, so a component made again with its screen or level subscribes without
// allocating; more spill into a list whose storage Clear keeps. The subscriptions themselves
// never allocate (see Subscription.h).
#include "engine/core/Subscription.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class SubscriptionSet {
public:
    static constexpr std::size_t kInline = 16;

    SubscriptionSet() = default;
    SubscriptionSet(SubscriptionSet&& other) noexcept { TakeOver(other); }
    SubscriptionSet& operator=(SubscriptionSet&& other) noexcept {
        if (this != &other) {
            Clear();
            TakeOver(other);
        }
        return *this;
    }
    ~SubscriptionSet() { Clear(); }

    // An inert subscription (nothing was added) is not kept.
    SubscriptionSet& operator+=(Subscription subscription) {
        if (!subscription) return *this;
        if (_inlineCount < kInline) {
            _inline[_inlineCount++] = std::move(subscription);
            return *this;
        }
        if (_overflow.capacity() == 0) _overflow.reserve(kInline);
        _overflow.push_back(std::move(subscription));
        return *this;
    }

    void Clear() noexcept {
        for (std::size_t i = 0; i < _inlineCount; ++i) _inline[i].Reset();
        _inlineCount = 0;
        for (Subscription& subscription : _overflow) subscription.Reset();
        _overflow.clear();
    }

    bool IsEmpty() const noexcept { return Count() == 0; }
    // Subscriptions held, including any whose delegate has since been removed by other means.
    std::size_t Count() const noexcept { return _inlineCount + _overflow.size(); }

private:
    // Moving a subscription relinks it to its list; the spilled ones move with their storage.
    void TakeOver(SubscriptionSet& other) noexcept {
        for (std::size_t i = 0; i < other._inlineCount; ++i) _inline[i] = std::move(other._inline[i]);
        _inlineCount = std::exchange(other._inlineCount, 0);
        _overflow = std::move(other._overflow);
        other._overflow.clear();
    }

    std::array<Subscription, kInline> _inline;
    std::size_t _inlineCount = 0;
    std::vector<Subscription> _overflow;
};

}  // namespace engine
