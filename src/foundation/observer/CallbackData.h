#pragma once
// Base of every callback argument. Events that carry nothing are raised with Empty.
namespace Vantorel::Patterns::Observer {

class CallbackData {
public:
    static constexpr CallbackData* Empty = nullptr;

    virtual ~CallbackData() = default;
};

}  // namespace Vantorel::Patterns::Observer
