#pragma once
// Buffers of components that went, kept emptied (their capacity intact) for the next
// component of the kind: screens and levels are made from templates again and again, and
// their labels, images, animators and effects would otherwise allocate the same buffers each
// time. Per thread, at most kMaxKept sets; the list itself grows on the heap like any other.
// It lives in the core, so every component library reaches it.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class Buffers>
class SpareBuffers {
public:
    static constexpr std::size_t kMaxKept = 1024;

    // A kept set, or an empty one when none is kept.
    static Buffers Take() {
        std::vector<Buffers>& kept = Kept();
        if (kept.empty()) return {};
        Buffers buffers = std::move(kept.back());
        kept.pop_back();
        return buffers;
    }
    // `buffers` should be emptied by the caller; dropped when kMaxKept are kept.
    static void Keep(Buffers&& buffers) {
        std::vector<Buffers>& kept = Kept();
        if (kept.size() >= kMaxKept) return;
        if (kept.capacity() == 0) kept.reserve(64);
        kept.push_back(std::move(buffers));
    }
    static std::size_t KeptCount() { return Kept().size(); }

private:
    static std::vector<Buffers>& Kept() {
        thread_local std::vector<Buffers> kept;
        return kept;
    }
};

}  // namespace engine
