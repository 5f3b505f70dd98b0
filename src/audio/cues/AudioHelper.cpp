#include "audio/cues/AudioHelper.h"

#include "audio/service/AudioService.h"
#include "data/PreferencesDataStore.h"

bool AudioHelper::AudioAllowed() {
    return audioService && preferencesDataStore && preferencesDataStore->AudioEnabled();
}

void AudioHelper::PlayBackground() {
    if (!AudioAllowed()) return;
    audioService->PlaySoundEffect("mus_gameplay", 0, true);
}
