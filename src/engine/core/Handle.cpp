#include "engine/core/Handle.h"

#include <algorithm>
#include <limits>

namespace engine::handle_detail {
namespace {
std::uint32_t gSize = 1;  // slot 0 is the empty handle's
std::uint32_t gCapacity = 0;
std::uint32_t gFreeHead = 0;
constexpr std::uint32_t kInitialCapacity = 1024;

void Grow() {
    const std::uint32_t capacity = std::max(kInitialCapacity, gCapacity * 2);
    Slot* grown = new Slot[capacity];
    if (gSlots) std::copy(gSlots, gSlots + gSize, grown);
    delete[] gSlots;
    gSlots = grown;
    gCapacity = capacity;
}
}  // namespace

SlotRef Acquire(Tracked* target) {
    std::uint32_t index = gFreeHead;
    if (index != 0) {
        gFreeHead = gSlots[index].nextFree;
    } else {
        if (gSize >= gCapacity) Grow();
        index = gSize++;
    }
    Slot& slot = gSlots[index];
    slot.target = target;
    slot.nextFree = 0;
    return {index, slot.generation};
}

void Release(std::uint32_t index) {
    Slot& slot = gSlots[index];
    slot.target = nullptr;
    // A slot whose generation would wrap is retired, so no old handle can ever match again.
    if (slot.generation == std::numeric_limits<std::uint32_t>::max()) return;
    ++slot.generation;
    slot.nextFree = gFreeHead;
    gFreeHead = index;
}

}  // namespace engine::handle_detail
