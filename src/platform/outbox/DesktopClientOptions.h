#pragma once
// What a desktop analytics client is given: where its outbox lives, where its service's intake
// is and the credentials the intake needs (build settings, never logged), how it uploads.
#include "platform/outbox/OutboxUploader.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

struct DesktopClientOptions {
    std::filesystem::path dataFolder;  // the outbox file and the device identifier
    std::string intakeUrl;             // empty: events stay in the outbox
    std::string appId;                 // social: the app id
    std::string token;                 // social: the client token; attribution: the S2S bearer token (optional)
    std::string appVersion;
    std::int64_t outboxCap = EventOutbox::kDefaultCap;
    UploadPolicy policy;
    OutboxUploader::Clock clock;       // monotonic seconds; empty: the steady clock
};

}  // namespace platform
