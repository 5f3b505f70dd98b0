/*
 * Keeps one wiring for the whole program in a function-local static, empty until the application
 * sets it.
 */
#include "ads/pacing/AdServiceWiring.h"

#include <utility>

namespace {
AdServiceWiring& Wiring() {
    static AdServiceWiring wiring;
    return wiring;
}
}  // namespace

AdServiceWiring SetAdServiceWiring(AdServiceWiring wiring) { return std::exchange(Wiring(), std::move(wiring)); }

const AdServiceWiring& GetAdServiceWiring() { return Wiring(); }
