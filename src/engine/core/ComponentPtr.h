#pragma once
// Owning pointer to a component made in its engine's memory pool.
#include <cstdint>
#include <memory>
#include <memory_resource>

namespace engine {

class Component;

// Destroys a component and gives its block (of its most derived type) back to the pool.
struct PooledDelete {
    std::pmr::memory_resource* pool = nullptr;
    std::uint32_t size = 0;
    std::uint32_t align = 0;
    void operator()(Component* component) const;
};
using ComponentPtr = std::unique_ptr<Component, PooledDelete>;

}  // namespace engine
