#pragma once
// The installation's analytics device identifier on the desktop: a random UUID kept in
// "analytics-device.id" in the data folder, made on first use. Not derived from the machine.
#include <filesystem>
#include <string>

namespace platform {

std::string NewUuid();
// The same, appended to `out` (nothing allocated once it has room).
void AppendNewUuid(std::string& out);
// The identifier stored in `folder`, made and stored if missing or unreadable.
std::string AnalyticsDeviceId(const std::filesystem::path& folder);

}  // namespace platform
