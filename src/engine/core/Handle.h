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
    Tracked() : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { token_->target = nullptr; }

    const std::shared_ptr<LifeToken>& Token() const { return token_; }

protected:
    // Called by the engine when destruction is final; handles read empty from here on.
    void Invalidate() { token_->target = nullptr; }

private:
    std::shared_ptr<LifeToken> token_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : token_(target ? target->Token() : nullptr) {}  // NOLINT: implicit by design
    template <class U>
        requires std::is_base_of_v<T, U>
    Handle(const Handle<U>& other) : token_(other.RawToken()) {}  // NOLINT

    T* Get() const { return token_ && token_->target ? static_cast<T*>(token_->target) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    void Reset() { token_.reset(); }

    const std::shared_ptr<LifeToken>& RawToken() const { return token_; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
