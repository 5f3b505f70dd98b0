#pragma once
// The game's sound cues. Cues that start a sound stay silent while audio is off.
namespace Vantorel {
class AudioService;
}
class PreferencesDataStore;

class AudioHelper {
public:
    static void AddPreferencesDataStore(PreferencesDataStore* pds) { preferencesDataStore = pds; }
    static void AddAudioService(Vantorel::AudioService* service) { audioService = service; }
    // The looping background music "mus_gameplay" at volume 0.5.
    static void PlayBackground();

    static inline Vantorel::AudioService* audioService = nullptr;
    static inline PreferencesDataStore* preferencesDataStore = nullptr;

private:
    static bool AudioAllowed();
};
