#pragma once
// Puts an object first among its siblings, so that it draws behind them.
namespace engine {
class Object;
}

namespace Vantorel {

// The engine has no sibling-index call: the siblings that come before `child` are moved
// after it, in their order. Their parent stays the same, so nothing is enabled or disabled.
void MoveToFirstChild(engine::Object& child);

}  // namespace Vantorel
