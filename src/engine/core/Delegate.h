#pragma once
// A handler: a (target object, member function) pair, a plain function, or a callable.
// Member and function delegates compare equal when they name the same method on the same
// object, so a listener can be removed with a newly made delegate. A callable gets an
// identity of its own when it is wrapped: only copies of that delegate compare equal to it.
//
// Binding a method or a function stores two pointers and never allocates; callables up
// to kInlineSize bytes live in the delegate itself, larger ones on the heap.
//
// CallEach calls an array of delegates: neighbours that reach the same method, function
// or callable type are called from one loop with the target inlined, so a listener list
// pays one indirect call per run of alike handlers rather than one per handler.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// What two equal delegates share; a cheap key for lookups, the same type for every signature.
struct DelegateKey {
    const void* invoker = nullptr;
    std::uintptr_t id = 0;
    bool operator==(const DelegateKey&) const = default;
};

struct DelegateKeyHash {
    std::size_t operator()(const DelegateKey& key) const noexcept {
        const std::size_t a = std::hash<const void*>{}(key.invoker);
        const std::size_t b = std::hash<std::uintptr_t>{}(key.id);
        return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
};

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

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    static constexpr std::size_t kInlineSize = 4 * sizeof(void*);

    using Identity = DelegateKey;
    using IdentityHash = DelegateKeyHash;

    // Calls nothing; listener lists ignore it.
    Delegate() noexcept : Delegate(&EmptyThunk, &EmptyRun, nullptr, 0) {}

    // `object`'s method, called as (object->*Method)(args...).
    // The object is kept as the method's own class, so a const or derived pointer to the
    // same object makes an equal delegate.
    template <auto Method, class Class>
    static Delegate Bind(Class* object) {
        static_assert(std::is_member_function_pointer_v<decltype(Method)>, "Bind takes a member function");
        using Target = typename detail::MethodClass<decltype(Method)>::type;
        static_assert(std::is_invocable_v<decltype(Method), Target*, Args...>, "the method must accept the arguments");
        Target* const target = object;
        Delegate delegate(&MemberThunk<Method>, &MemberRun<Method>, nullptr, 0);
        delegate._storage.target = const_cast<void*>(static_cast<const void*>(target));
        return delegate;
    }

    // A free or static function.
    template <auto Function>
    static Delegate FromFunction() {
        static_assert(std::is_invocable_v<decltype(Function), Args...>, "the function must accept the arguments");
        return Delegate(&FunctionThunk<Function>, &FunctionRun<Function>, nullptr, 0);
    }

    // Any callable taking the arguments; lambdas are the usual case.
    template <class F, class Fn = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<Fn, Delegate> && std::is_invocable_v<Fn&, Args...>>>
    Delegate(F&& callable)  // NOLINT(google-explicit-constructor): listeners pass lambdas directly
        : _invoke(nullptr), _run(nullptr), _manage(nullptr), _callableId(detail::NextCallableIdentity()) {
        static_assert(std::is_copy_constructible_v<Fn>, "a delegate's callable must be copyable");
        if constexpr (FitsInline<Fn>()) {
            ::new (static_cast<void*>(_storage.bytes)) Fn(std::forward<F>(callable));
            _invoke = &InlineThunk<Fn>;
            _run = &InlineRun<Fn>;
            _manage = &ManageInline<Fn>;
        } else {
            _storage.heap = new Fn(std::forward<F>(callable));
            _invoke = &HeapThunk<Fn>;
            _run = &HeapRun<Fn>;
            _manage = &ManageHeap<Fn>;
        }
    }

    Delegate(const Delegate& other) : _invoke(other._invoke), _run(other._run), _manage(other._manage), _callableId(other._callableId) {
        if (_manage)
            _manage(Operation::eCopy, &_storage, const_cast<Storage*>(&other._storage));
        else
            _storage = other._storage;
    }

    Delegate(Delegate&& other) noexcept : _invoke(other._invoke), _run(other._run), _manage(other._manage), _callableId(other._callableId) {
        if (_manage)
            _manage(Operation::eMove, &_storage, &other._storage);
        else
            _storage = other._storage;
    }

    Delegate& operator=(const Delegate& other) {
        if (this != &other) {
            Delegate copy(other);
            *this = std::move(copy);
        }
        return *this;
    }

    Delegate& operator=(Delegate&& other) noexcept {
        if (this != &other) {
            Reset();
            _invoke = other._invoke;
            _run = other._run;
            _manage = other._manage;
            _callableId = other._callableId;
            if (_manage)
                _manage(Operation::eMove, &_storage, &other._storage);
            else
                _storage = other._storage;
        }
        return *this;
    }

    ~Delegate() { Reset(); }

    R operator()(Args... args) { return _invoke(*this, std::forward<Args>(args)...); }

    // Calls `count` delegates from `first` in order, each with the same arguments (results
    // are dropped). A handler may redirect or refill a later entry meanwhile: every entry is
    // looked at only when its turn comes, so the change is seen. The array must not move.
    static void CallEach(Delegate* first, std::size_t count, Args... args) {
        Delegate* const end = first + count;
        while (first != end) [[likely]] {
            first = first->_run(first, end, args...);
            if (first == end) [[likely]] return;
        }
    }

    Identity Key() const {
        return {reinterpret_cast<const void*>(_invoke),
                _manage ? _callableId : reinterpret_cast<std::uintptr_t>(_storage.target)};
    }

    bool operator==(const Delegate& other) const { return Key() == other.Key(); }
    explicit operator bool() const { return _invoke != &EmptyThunk; }

    // From now on calls `Function` instead, but keeps its callable alive: a listener list
    // turns a removed entry into a placeholder this way while the entry may be running.
    template <auto Function>
    void Redirect() noexcept {
        _invoke = &FunctionThunk<Function>;
        _run = &FunctionRun<Function>;
    }
    // Whether a call reaches `Function` directly (made by FromFunction or Redirect).
    template <auto Function>
    bool Calls() const noexcept {
        return _invoke == &FunctionThunk<Function>;
    }

private:
    enum class Operation { eCopy, eMove, eDestroy };
    union Storage {
        void* target;
        void* heap;
        alignas(std::max_align_t) unsigned char bytes[kInlineSize];
    };
    using Invoker = R (*)(Delegate&, Args...);
    // Calls `first` and the entries after it that share its invoker, up to `end`; returns
    // the first entry it did not call.
    using Runner = Delegate* (*)(Delegate* first, Delegate* end, Args... args);
    using Manager = void (*)(Operation, Storage* self, Storage* other);

    Delegate(Invoker invoke, Runner run, Manager manage, std::uintptr_t callableId)
        : _invoke(invoke), _run(run), _manage(manage), _callableId(callableId) {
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

    static R EmptyThunk(Delegate&, Args...) {
        if constexpr (!std::is_void_v<R>) return R();
    }
    template <auto Method>
    static R MemberThunk(Delegate& self, Args... args) {
        using Target = typename detail::MethodClass<decltype(Method)>::type;
        return std::invoke(Method, static_cast<Target*>(self._storage.target), std::forward<Args>(args)...);
    }
    template <auto Function>
    static R FunctionThunk(Delegate&, Args... args) {
        return std::invoke(Function, std::forward<Args>(args)...);
    }
    template <class Fn>
    static R InlineThunk(Delegate& self, Args... args) {
        return (*std::launder(reinterpret_cast<Fn*>(self._storage.bytes)))(std::forward<Args>(args)...);
    }
    template <class Fn>
    static R HeapThunk(Delegate& self, Args... args) {
        return (*static_cast<Fn*>(self._storage.heap))(std::forward<Args>(args)...);
    }

    static Delegate* EmptyRun(Delegate* first, Delegate*, Args...) { return first + 1; }
    // The loop re-reads each next entry's invoker after the previous handler returned.
    template <auto Invoke, class Call>
    static Delegate* RunAlike(Delegate* it, Delegate* end, Call call) {
        for (;;) {
            call(*it);
            if (++it == end || it->_invoke != Invoke) return it;
        }
    }
    template <auto Method>
    static Delegate* MemberRun(Delegate* first, Delegate* end, Args... args) {
        using Target = typename detail::MethodClass<decltype(Method)>::type;
        return RunAlike<&MemberThunk<Method>>(first, end, [&](Delegate& self) {
            (static_cast<Target*>(self._storage.target)->*Method)(args...);
        });
    }
    template <auto Function>
    static Delegate* FunctionRun(Delegate* first, Delegate* end, Args... args) {
        return RunAlike<&FunctionThunk<Function>>(first, end, [&](Delegate&) { std::invoke(Function, args...); });
    }
    template <class Fn>
    static Delegate* InlineRun(Delegate* first, Delegate* end, Args... args) {
        return RunAlike<&InlineThunk<Fn>>(first, end, [&](Delegate& self) {
            (*std::launder(reinterpret_cast<Fn*>(self._storage.bytes)))(args...);
        });
    }
    template <class Fn>
    static Delegate* HeapRun(Delegate* first, Delegate* end, Args... args) {
        return RunAlike<&HeapThunk<Fn>>(first, end, [&](Delegate& self) { (*static_cast<Fn*>(self._storage.heap))(args...); });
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
    Runner _run;
    Manager _manage;  // set only for callables, which own storage
    std::uintptr_t _callableId;
    Storage _storage;
};

}  // namespace engine
