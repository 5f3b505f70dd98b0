#include "audio/service/AudioService.h"

#include "engine/core/Log.h"

namespace Vantorel {

AudioService::AudioService(std::string manifestFolder) : _manifestFolder(std::move(manifestFolder)) {}

std::int32_t AudioService::PlaySoundEffect(const std::string& fileName, float /*delay*/, bool /*loop*/) {
    if (!_reportedSilent) {
        engine::LogWarning("[AudioService | PlaySoundEffect] No audio playback in this build yet; '{}' and later sounds are silent",
                           fileName);
        _reportedSilent = true;
    }
    return -1;
}

}  // namespace Vantorel
