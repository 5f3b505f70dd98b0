#include "ui/popups/SiblingOrder.h"

#include "engine/core/Object.h"

#include <array>
#include <cstddef>

namespace Vantorel {

void MoveToFirstChild(engine::Object& child) {
    engine::Object* const parent = child.Parent();
    // Under an inactive parent the detour would enable the siblings for a moment.
    if (!parent || !parent->ActiveInHierarchy()) return;
    // A popup layer holds a handful of popups; a fixed buffer keeps this allocation-free.
    constexpr std::size_t kMaxMoved = 64;
    std::array<engine::Object*, kMaxMoved> before{};
    std::size_t count = 0;
    for (engine::Object* sibling : parent->Children()) {
        if (sibling == &child || count == kMaxMoved) break;
        before[count++] = sibling;
    }
    // Through a detour to no parent and straight back: with the parent active no sibling
    // changes activity, so no hook sees the detour.
    for (std::size_t i = 0; i < count; ++i) {
        engine::Object* const sibling = before[i];
        sibling->SetParent(nullptr, false);
        sibling->SetParent(parent, false);
    }
}

}  // namespace Vantorel
