#pragma once
// Texts that components of one kind set from code (a label, a sprite path, a clip), kept from
// the components that went: Room gives a text the best-fitting kept buffer when its own is
// too small, keeping its own in exchange. Per thread, like SpareBuffers. A text a template
// set goes back to its field's spares instead (TemplateFieldBuffers): each buffer returns to
// where the next component of the kind will ask for it.
#include "engine/core/FittingSpares.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace engine {

template <class Kind>
class SpareTexts {
public:
    // Made afresh when none fits, with room for a usual path, so a longer one set later fits too.
    static constexpr std::size_t kFreshRoom = 64;

    static void Room(std::string& text, std::size_t size) {
        Kept().Fit(text, size);
        if (text.capacity() < size) text.reserve(std::max(size, kFreshRoom));
    }
    static void Keep(std::string& text) { Kept().Keep(text); }

private:
    static FittingSpares<std::string>& Kept() {
        thread_local FittingSpares<std::string> kept;
        return kept;
    }
};

}  // namespace engine
