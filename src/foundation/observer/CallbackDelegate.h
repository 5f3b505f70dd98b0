#pragma once
// A handler of one Callback<T> entry: the engine's delegate taking a T*, so a (target
// object, member function) pair, a plain function, or a callable. Member and function
// delegates compare equal when they name the same method on the same object, so a
// subscriber unsubscribes with a newly made delegate; a callable is equal only to copies
// of the delegate that wrapped it.
#include "engine/core/Delegate.h"

namespace Vantorel::Patterns::Observer {

template <class T>
using CallbackDelegate = engine::Delegate<void(T*)>;

}  // namespace Vantorel::Patterns::Observer
