#pragma once
// The outcome of an ad operation: completed, failed or shown.
#include "foundation/observer/CallbackData.h"

namespace Vantorel {

class AdCallbackData final : public Patterns::Observer::CallbackData {
public:
    explicit AdCallbackData(bool success) : _success(success) {}

    bool Success() const { return _success; }

private:
    bool _success;
};

}  // namespace Vantorel
