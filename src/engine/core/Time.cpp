/*
 * Reads the steady clock, which never runs backwards, as seconds in a double.
 */
#include "engine/core/Time.h"

#include <chrono>

namespace engine {

double SteadyClock::NowSeconds() const {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
