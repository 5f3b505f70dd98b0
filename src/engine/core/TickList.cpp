/*
 * Keeps components sorted by an order number and hands them out one at a time, even if the list
 * changes meanwhile. Remove only blanks an entry, so the walk's index stays valid, and Compact
 * drops the blanks later, outside a walk or at its end.
 */
#include "engine/core/TickList.h"

#include <algorithm>

namespace engine {

std::size_t TickList::Find(std::uint64_t order) const {
    const auto it = std::lower_bound(_entries.begin(), _entries.end(), order,
                                     [](const Entry& e, std::uint64_t o) { return e.order < o; });
    return static_cast<std::size_t>(it - _entries.begin());
}

void TickList::Add(Component& component, std::uint64_t order) {
    // Most additions are new objects, which come last.
    if (_entries.empty() || _entries.back().order < order) {
        _entries.push_back({order, &component});
        return;
    }
    const std::size_t at = Find(order);
    if (at < _entries.size() && _entries[at].order == order) {
        if (!_entries[at].component) --_holes;  // back in the hole it left
        _entries[at].component = &component;
        return;
    }
    _entries.insert(_entries.begin() + static_cast<std::ptrdiff_t>(at), Entry{order, &component});
    // With _next at 3, an insertion at 1 moves the entry already returned from 2 to 3; without
    // this step it would be returned again.
    if (_walking && at < _next) ++_next;  // behind the walk: not met this time
}

void TickList::Remove(std::uint64_t order) {
    const std::size_t at = Find(order);
    if (at == _entries.size() || _entries[at].order != order || !_entries[at].component) return;
    _entries[at].component = nullptr;
    ++_holes;
    // Waiting for more than half spreads the cost: of 4 entries, 2 holes stay and 3 are compacted.
    if (!_walking && _holes * 2 > _entries.size()) Compact();
}

void TickList::Compact() {
    std::erase_if(_entries, [](const Entry& e) { return e.component == nullptr; });
    _holes = 0;
}

TickList::Walk::Walk(TickList& list) : _list(list) {
    _list._walking = true;
    _list._next = 0;
}

TickList::Walk::~Walk() {
    _list._walking = false;
    if (_list._holes > 0) _list.Compact();
}

Component* TickList::Walk::Next() {
    auto& entries = _list._entries;
    while (_list._next < entries.size())
        if (Component* c = entries[_list._next++].component) return c;
    return nullptr;
}

}  // namespace engine
