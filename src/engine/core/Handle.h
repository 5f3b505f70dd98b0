#pragma once
// Weak handles to scene objects and components: a handle reads as empty once its
// target has been destroyed. Each tracked thing owns a small shared token whose
// target pointer is cleared on destruction; handles share the token.
#include <memory>

namespace engine {

class Tracked;

struct LifeToken {
    Tracked* target = nullptr;
};

class Tracked {
public:
    Tracked() : _token(std::make_shared<LifeToken>(LifeToken{this})) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { _token->target = nullptr; }

    const std::shared_ptr<LifeToken>& Token() const { return _token; }

protected:
    // Called by the engine when destruction is final; handles read empty from here on.
    void Invalidate() { _token->target = nullptr; }

private:
    std::shared_ptr<LifeToken> _token;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : _token(target ? target->Token() : nullptr) {}  // NOLINT: implicit by design
    template <class U>
        requires std::is_base_of_v<T, U>
    Handle(const Handle<U>& other) : _token(other.RawToken()) {}  // NOLINT

    T* Get() const { return _token && _token->target ? static_cast<T*>(_token->target) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    void Reset() { _token.reset(); }

    const std::shared_ptr<LifeToken>& RawToken() const { return _token; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    std::shared_ptr<LifeToken> _token;
};

}  // namespace engine
