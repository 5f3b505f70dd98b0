#pragma once
// Plays the game's sounds from the audio manifest. Playback arrives with the engine's audio
// layer; until then the service keeps its switches and reports once that it is silent.
#include "foundation/core/services/Service.h"

#include <cstdint>
#include <string>

namespace Vantorel {

class AudioService final : public Service {
public:
    explicit AudioService(std::string manifestFolder);

    // Effect id of the started voice, or -1 when nothing was started.
    std::int32_t PlaySoundEffect(const std::string& fileName, float delay = 0, bool loop = false);
    void EnableMusic(bool enable) { _musicEnabled = enable; }
    void EnableSound(bool enable) { _soundEnabled = enable; }
    bool IsMusicEnabled() const { return _musicEnabled; }
    bool IsSoundEnabled() const { return _soundEnabled; }
    const std::string& ManifestFolder() const { return _manifestFolder; }

private:
    std::string _manifestFolder;
    bool _musicEnabled = true;
    bool _soundEnabled = true;
    bool _reportedSilent = false;
};

}  // namespace Vantorel
