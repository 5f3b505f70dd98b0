#pragma once
// Engine-internal: the components one tick phase calls, in tick order (object creation order,
// then attachment order within the object), so a phase touches only the components that take
// part in it. Entries are added and removed while a walk is under way: a removal leaves a
// hole, filled in when no walk runs; an addition ahead of the walk is met by it, one behind
// it is not, as a walk over every object in order would do. No allocation once the capacity
// covers the most components enlisted at once.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class TickList {
public:
    void Reserve(std::size_t count) { _entries.reserve(count); }
    void Add(Component& component, std::uint64_t order);
    void Remove(std::uint64_t order);
    std::size_t Size() const { return _entries.size() - _holes; }

    // One walk of the list at a time; additions and removals during it are safe.
    class Walk {
    public:
        explicit Walk(TickList& list);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        Component* Next();

    private:
        TickList& _list;
    };

private:
    struct Entry {
        std::uint64_t order;
        Component* component;  // nullptr: a hole left by a removal
    };
    std::size_t Find(std::uint64_t order) const;  // first entry not before `order`
    void Compact();

    std::vector<Entry> _entries;  // ascending order, holes included
    std::size_t _holes = 0;
    std::size_t _next = 0;  // the walk's next entry
    bool _walking = false;
};

}  // namespace engine
