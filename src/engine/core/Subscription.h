#pragma once
// A listener list's receipt for one delegate it holds: destroying or resetting the
// subscription removes that delegate from the list. Move-only.
//
// The list keeps its live subscriptions linked to one another (SubscriptionList), so
// nothing is allocated for them, moving one only relinks its neighbours, and a list that
// goes first (a hub torn down before its listeners) leaves its subscriptions inert.
// A delegate removed by other means (Remove, RemoveAll, Clear) also leaves its
// subscription inert, so a subscription only ever removes what its own add registered.
#include "engine/core/Delegate.h"

namespace engine {

class SubscriptionList;

class Subscription {
public:
    Subscription() noexcept = default;
    Subscription(Subscription&& other) noexcept { TakeOver(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeOver(other);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Removes the delegate from its list now; nothing when inert.
    void Reset() noexcept;
    // Its delegate is still in a list that is still there.
    bool IsActive() const noexcept { return _list != nullptr; }
    explicit operator bool() const noexcept { return IsActive(); }

private:
    friend class SubscriptionList;

    Subscription(SubscriptionList& list, const DelegateKey& key) noexcept;
    void TakeOver(Subscription& other) noexcept;
    void Detach() noexcept {
        _list = nullptr;
        _prev = nullptr;
        _next = nullptr;
    }

    SubscriptionList* _list = nullptr;
    Subscription* _prev = nullptr;
    Subscription* _next = nullptr;
    DelegateKey _key;
};

// The part of a listener list that knows its subscriptions. The list passes itself as
// `owner` and a function that removes one delegate by key without calling back here.
class SubscriptionList {
public:
    using RemoveFunction = void (*)(void* owner, const DelegateKey& key) noexcept;

    SubscriptionList(void* owner, RemoveFunction remove) noexcept : _owner(owner), _remove(remove) {}
    SubscriptionList(const SubscriptionList&) = delete;
    SubscriptionList& operator=(const SubscriptionList&) = delete;
    ~SubscriptionList() { ForgetAll(); }

    // A subscription that removes the delegate with `key` (which the list has just added).
    Subscription Track(const DelegateKey& key) noexcept { return Subscription(*this, key); }
    // The list removed the delegate with `key` itself: its subscription, if any, goes inert.
    void Forget(const DelegateKey& key) noexcept {
        for (Subscription* s = _head; s; s = s->_next)
            if (s->_key == key) {
                Unlink(*s);
                return;
            }
    }
    // Every subscription goes inert.
    void ForgetAll() noexcept {
        while (_head) Unlink(*_head);
    }
    bool IsEmpty() const noexcept { return _head == nullptr; }

private:
    friend class Subscription;

    void Link(Subscription& s) noexcept {
        s._list = this;
        s._prev = nullptr;
        s._next = _head;
        if (_head) _head->_prev = &s;
        _head = &s;
    }
    void Unlink(Subscription& s) noexcept {
        if (s._prev)
            s._prev->_next = s._next;
        else
            _head = s._next;
        if (s._next) s._next->_prev = s._prev;
        s.Detach();
    }

    void* _owner;
    RemoveFunction _remove;
    Subscription* _head = nullptr;
};

inline Subscription::Subscription(SubscriptionList& list, const DelegateKey& key) noexcept : _key(key) {
    list.Link(*this);
}

inline void Subscription::Reset() noexcept {
    SubscriptionList* const list = _list;
    if (!list) return;
    const DelegateKey key = _key;
    list->Unlink(*this);
    list->_remove(list->_owner, key);
}

inline void Subscription::TakeOver(Subscription& other) noexcept {
    _list = other._list;
    _key = other._key;
    if (!_list) return;
    _prev = other._prev;
    _next = other._next;
    if (_prev)
        _prev->_next = this;
    else
        _list->_head = this;
    if (_next) _next->_prev = this;
    other.Detach();
}

}  // namespace engine
