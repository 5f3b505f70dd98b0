#include "platform/outbox/DeviceId.h"

#include "engine/system/AtomicFile.h"

#include <fmt/format.h>

#include <iterator>
#include <random>

namespace platform {

std::string NewUuid() {
    std::string uuid;
    AppendNewUuid(uuid);
    return uuid;
}

void AppendNewUuid(std::string& out) {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t high = generator(), low = generator();
    high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;    // RFC 4122 variant
    fmt::format_to(std::back_inserter(out), "{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF,
                   high & 0xFFFF, low >> 48, low & 0xFFFFFFFFFFFFull);
}

std::string AnalyticsDeviceId(const std::filesystem::path& folder) {
    // Made once per run: every back end asks, and a folder that cannot be written must not
    // give each of them another id (and another failure line).
    static std::filesystem::path madeFor;
    static std::string made;
    if (!made.empty() && madeFor == folder) return made;
    const auto path = folder / "analytics-device.id";
    if (const auto text = engine::ReadTextFile(path); text && text->size() == 36) {
        made = *text;
    } else {
        made = NewUuid();
        engine::WriteTextFileAtomic(path, made);
    }
    madeFor = folder;
    return made;
}

}  // namespace platform
