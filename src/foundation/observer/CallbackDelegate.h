#pragma once
// A handler of one Callback<T> entry: a (target object, member function) pair, a plain
// function, or a callable. Member and function delegates compare equal when they name
// the same method on the same object, so a subscriber unsubscribes with a newly made
// delegate. A callable gets an identity of its own when it is wrapped: only copies of
// that delegate compare equal to it.
//
// Binding a method or a function stores two pointers and never allocates; callables up
// to kInlineSize bytes live in the delegate itself, larger ones on the heap.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Vantorel::Patterns::Observer {

template <class T>
class Callback;

namespace detail {
// The class a member function belongs to, const when the function is.
template <class Method>
struct MethodClass;
template <class R, class C, class... A>
struct MethodClass<R (C::*)(A...)> { using type = C; };
template <class R, class C, class... A>
struct MethodClass<R (C::*)(A...) const> { using type = const C; };
template <class R, class C, class... A>
struct MethodClass<R (C::*)(A...) noexcept> { using type = C; };
template <class R, class C, class... A>
struct MethodClass<R (C::*)(A...) const noexcept> { using type = const C; };

inline std::uintptr_t NextCallableIdentity() {
    static std::uintptr_t next = 0;
    return ++next;
}
}  // namespace detail

template <class T>
class CallbackDelegate {
public:
    static constexpr std::size_t kInlineSize = 4 * sizeof(void*);

    // What two equal delegates share; a cheap key for lookups.
    struct Identity {
        const void* invoker;
        std::uintptr_t id;
        bool operator==(const Identity&) const = default;
    };
    struct IdentityHash {
        std::size_t operator()(const Identity& key) const noexcept {
            const std::size_t a = std::hash<const void*>{}(key.invoker);
            const std::size_t b = std::hash<std::uintptr_t>{}(key.id);
            return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
        }
    };

    // Calls nothing; a callback ignores it.
    CallbackDelegate() noexcept : CallbackDelegate(&EmptyThunk, nullptr, 0) {}

    // `object`'s method, called as (object->*Method)(data).
    // The object is kept as the method's own class, so a const or derived pointer to the
    // same object makes an equal delegate.
    template <auto Method, class Class>
    static CallbackDelegate Bind(Class* object) {
        static_assert(std::is_member_function_pointer_v<decltype(Method)>, "Bind takes a member function");
        using Target = typename detail::MethodClass<decltype(Method)>::type;
        static_assert(std::is_invocable_v<decltype(Method), Target*, T*>, "the method must accept a T*");
        Target* const target = object;
        CallbackDelegate delegate(&MemberThunk<Method>, nullptr, 0);
        delegate._storage.target = const_cast<void*>(static_cast<const void*>(target));
        return delegate;
    }

    // A free or static function.
    template <auto Function>
    static CallbackDelegate FromFunction() {
        static_assert(std::is_invocable_v<decltype(Function), T*>, "the function must accept a T*");
        return CallbackDelegate(&FunctionThunk<Function>, nullptr, 0);
    }

    // Any callable taking a T*; lambdas are the usual case.
    template <class F, class Fn = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<Fn, CallbackDelegate> && std::is_invocable_v<Fn&, T*>>>
    CallbackDelegate(F&& callable)  // NOLINT(google-explicit-constructor): subscribers pass lambdas directly
        : _invoke(nullptr), _manage(nullptr), _callableId(detail::NextCallableIdentity()) {
        static_assert(std::is_copy_constructible_v<Fn>, "a delegate's callable must be copyable");
        if constexpr (FitsInline<Fn>()) {
            ::new (static_cast<void*>(_storage.bytes)) Fn(std::forward<F>(callable));
            _invoke = &InlineThunk<Fn>;
            _manage = &ManageInline<Fn>;
        } else {
            _storage.heap = new Fn(std::forward<F>(callable));
            _invoke = &HeapThunk<Fn>;
            _manage = &ManageHeap<Fn>;
        }
    }

    CallbackDelegate(const CallbackDelegate& other) : _invoke(other._invoke), _manage(other._manage), _callableId(other._callableId) {
        if (_manage)
            _manage(Operation::eCopy, &_storage, const_cast<Storage*>(&other._storage));
        else
            _storage = other._storage;
    }

    CallbackDelegate(CallbackDelegate&& other) noexcept : _invoke(other._invoke), _manage(other._manage), _callableId(other._callableId) {
        if (_manage)
            _manage(Operation::eMove, &_storage, &other._storage);
        else
            _storage = other._storage;
    }

    CallbackDelegate& operator=(const CallbackDelegate& other) {
        if (this != &other) {
            CallbackDelegate copy(other);
            *this = std::move(copy);
        }
        return *this;
    }

    CallbackDelegate& operator=(CallbackDelegate&& other) noexcept {
        if (this != &other) {
            Reset();
            _invoke = other._invoke;
            _manage = other._manage;
            _callableId = other._callableId;
            if (_manage)
                _manage(Operation::eMove, &_storage, &other._storage);
            else
                _storage = other._storage;
        }
        return *this;
    }

    ~CallbackDelegate() { Reset(); }

    void operator()(T* data) { _invoke(*this, data); }

    Identity Key() const {
        return {reinterpret_cast<const void*>(_invoke),
                _manage ? _callableId : reinterpret_cast<std::uintptr_t>(_storage.target)};
    }

    bool operator==(const CallbackDelegate& other) const { return Key() == other.Key(); }
    explicit operator bool() const { return _invoke != &EmptyThunk; }

private:
    friend class Callback<T>;

    enum class Operation { eCopy, eMove, eDestroy };
    union Storage {
        void* target;
        void* heap;
        alignas(std::max_align_t) unsigned char bytes[kInlineSize];
    };
    using Invoker = void (*)(CallbackDelegate&, T*);
    using Manager = void (*)(Operation, Storage* self, Storage* other);

    CallbackDelegate(Invoker invoke, Manager manage, std::uintptr_t callableId)
        : _invoke(invoke), _manage(manage), _callableId(callableId) {
        _storage.target = nullptr;
    }

    void Reset() noexcept {
        if (_manage) _manage(Operation::eDestroy, &_storage, nullptr);
        _manage = nullptr;
    }

    template <class Fn>
    static constexpr bool FitsInline() {
        return sizeof(Fn) <= kInlineSize && alignof(Fn) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<Fn>;
    }

    static void EmptyThunk(CallbackDelegate&, T*) {}
    template <auto Method>
    static void MemberThunk(CallbackDelegate& self, T* data) {
        using Target = typename detail::MethodClass<decltype(Method)>::type;
        std::invoke(Method, static_cast<Target*>(self._storage.target), data);
    }
    template <auto Function>
    static void FunctionThunk(CallbackDelegate&, T* data) {
        std::invoke(Function, data);
    }
    template <class Fn>
    static void InlineThunk(CallbackDelegate& self, T* data) {
        (*std::launder(reinterpret_cast<Fn*>(self._storage.bytes)))(data);
    }
    template <class Fn>
    static void HeapThunk(CallbackDelegate& self, T* data) {
        (*static_cast<Fn*>(self._storage.heap))(data);
    }

    template <class Fn>
    static void ManageInline(Operation operation, Storage* self, Storage* other) {
        switch (operation) {
            case Operation::eCopy:
                ::new (static_cast<void*>(self->bytes)) Fn(*std::launder(reinterpret_cast<const Fn*>(other->bytes)));
                break;
            case Operation::eMove:
                ::new (static_cast<void*>(self->bytes)) Fn(std::move(*std::launder(reinterpret_cast<Fn*>(other->bytes))));
                break;
            case Operation::eDestroy:
                std::launder(reinterpret_cast<Fn*>(self->bytes))->~Fn();
                break;
        }
    }
    template <class Fn>
    static void ManageHeap(Operation operation, Storage* self, Storage* other) {
        switch (operation) {
            case Operation::eCopy:
                self->heap = new Fn(*static_cast<const Fn*>(other->heap));
                break;
            case Operation::eMove:
                self->heap = other->heap;
                other->heap = nullptr;
                break;
            case Operation::eDestroy:
                delete static_cast<Fn*>(self->heap);
                break;
        }
    }

    Invoker _invoke;
    Manager _manage;  // set only for callables, which own storage
    std::uintptr_t _callableId;
    Storage _storage;
};

}  // namespace Vantorel::Patterns::Observer
