/*
 * Holds one atomic flag that requests raise and a take clears, so several requests before a take
 * count as one.
 */
#include "platform/notifications/BringToFront.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<bool> g_requested{false};
}

void RequestBringToFront() { g_requested.store(true, std::memory_order_release); }

bool TakeBringToFrontRequest() { return g_requested.exchange(false, std::memory_order_acq_rel); }

}  // namespace platform
