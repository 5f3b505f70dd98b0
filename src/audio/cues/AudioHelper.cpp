/*
 * Turns game moments into calls on the audio service, using static state shared by all callers.
 * One-shot cues pass a common gate and forget their effect id, while loops keep theirs in a static
 * field where -1 means not running. That id is what lets a loop be started once, retuned while it
 * plays and stopped later. The service and the preferences record have to be handed over first;
 * until then the gate stays shut.
 */
#include "audio/cues/AudioHelper.h"

#include "audio/service/AudioService.h"
#include "data/PreferencesDataStore.h"

#include <algorithm>
#include <charconv>

// The null checks come first, so a cue fired before the set-up is silent instead of dereferencing
// a null pointer.
bool AudioHelper::AudioAllowed() {
    return audioService && preferencesDataStore && preferencesDataStore->AudioEnabled();
}

void AudioHelper::PlayGated(std::string_view clip) {
    if (AudioAllowed()) audioService->PlaySoundEffect(clip, 0, false);
}

void AudioHelper::PlayBackground() {
    // Only the service is needed here; the player's audio preference is not asked.
    if (!audioService) return;
    const std::int32_t id = audioService->PlaySoundEffect("mus_gameplay", 1, true);
    audioService->UpdateSoundEffectVolume(id, 0.5f);
}

void AudioHelper::PlayStartGame() { PlayGated("UI_StartGame"); }
void AudioHelper::PlayCollectPaint() { PlayGated("CollectPaint"); }
void AudioHelper::PlayHitImmovable() { PlayGated("HitImmovable"); }
void AudioHelper::PlayHitMovable() { PlayGated("HitMovable"); }
void AudioHelper::PlayNewHighscore() { PlayGated("NewHighscore"); }
void AudioHelper::PlayNiceComboAppear() { PlayGated("NiceComboAppear"); }
void AudioHelper::PlayGreatComboAppear() { PlayGated("GreatComboAppear"); }
void AudioHelper::PlayPerfectComboAppear() { PlayGated("PerfectComboAppear"); }
void AudioHelper::PlayWinScreenConfetti() { PlayGated("WinScreenConfetti"); }
void AudioHelper::PlayWinScreenCounter() { PlayGated("WinScreenCounter"); }
void AudioHelper::PlayWinScreenFanfare() { PlayGated("WinScreenFanfare"); }
void AudioHelper::PlayWinScreenPerfectScore() { PlayGated("WinScreenPerfectScore"); }
void AudioHelper::PlayWinScreenGreatScore() { PlayGated("WinScreenGreatScore"); }
void AudioHelper::PlayWinScreenNiceScore() { PlayGated("WinScreenNiceScore"); }
void AudioHelper::PlayWinScreenSfxIn() { PlayGated("WinScreenSfxIn"); }
void AudioHelper::PlayWinScreenSfxOut() { PlayGated("WinScreenSfxOut"); }
void AudioHelper::PlayCarStart() { PlayGated("CarStart"); }

void AudioHelper::PlayFirework(std::int32_t number) {
    if (number < 0) return;  // no clip has a sign in its name
    // "Firework0" followed by the number: "Firework03", "Firework012".
    char name[24] = "Firework0";
    // Writes the digits from index 9, right behind "Firework0". The 15 characters left are enough
    // for the ten digits of the largest int32, and the view takes its length from `end`, so no
    // terminator is needed.
    char* const end = std::to_chars(name + 9, name + sizeof(name), number).ptr;
    PlayGated(std::string_view(name, static_cast<std::size_t>(end - name)));
}

void AudioHelper::PlaySoundEffect(std::string_view name, float delay, bool loop) {
    if (AudioAllowed()) audioService->PlaySoundEffect(name, delay, loop);
}

// The state must not be zero, since xorshift would then return zero for good. The seed is not
// zero, and these steps never lead from a nonzero state to zero.
float AudioHelper::NextUnit() {
    // xorshift32: small, allocation-free and the same sequence on every run.
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    // The top 24 bits fit a float exactly, and dividing by their largest value makes both 0 and 1
    // reachable.
    return static_cast<float>(randomState >> 8) / static_cast<float>(0xFFFFFFu);
}

void AudioHelper::PlayNiceComboScoreIncrease() {
    if (!AudioAllowed()) return;
    const std::int32_t id = audioService->PlaySoundEffect("ComboScoreIncrease", 0, false);
    audioService->UpdateSoundEffectVolume(id, 0.6f);
    const bool higher = NextUnit() < 0.5f;  // the draw from {1, 2}
    const float unit = NextUnit();
    // One draw picks the range and a second the place in it: a unit of 0.5 gives 2.5 in the higher
    // range and 0.625 in the lower.
    const float pitch = higher ? 1.0f + 3.0f * unit : 0.25f + 0.75f * unit;
    audioService->UpdateSoundEffectPitch(id, pitch);
}

// The id is written only when a sound is really requested, so a start refused by the gate leaves
// -1 and a later start can still succeed.
void AudioHelper::StartLoop(std::string_view clip, std::int32_t& id) {
    if (AudioAllowed() && id == -1) id = audioService->PlaySoundEffect(clip, 0, true);
}

// Does not ask the preference, so a loop can still be stopped after the player turns audio off.
// The id is cleared even without a service, leaving the loop ready to start again.
void AudioHelper::StopLoop(std::int32_t& id) {
    if (id == -1) return;
    if (audioService) audioService->StopSoundEffect(id);
    id = -1;
}

void AudioHelper::StartNiceComboLoop() { StartLoop("NiceComboLoop", niceComboSoundEffectUUID); }
void AudioHelper::StartGreatComboLoop() { StartLoop("GreatComboLoop", greatComboSoundEffectUUID); }
void AudioHelper::StartPerfectComboLoop() { StartLoop("PerfectComboLoop", perfectComboSoundEffectUUID); }
void AudioHelper::StopNiceComboLoop() { StopLoop(niceComboSoundEffectUUID); }
void AudioHelper::StopGreatComboLoop() { StopLoop(greatComboSoundEffectUUID); }
void AudioHelper::StopPerfectComboLoop() { StopLoop(perfectComboSoundEffectUUID); }

void AudioHelper::StartCarIdleLoop() { StartLoop("CarIdle", carIdleSoundEffectUUID); }
void AudioHelper::StopCarIdleLoop() { StopLoop(carIdleSoundEffectUUID); }
// Shares its id with PlayLowRevSound, so whichever comes first starts the loop and the other finds
// it running.
void AudioHelper::StartCarDriveLoop() { StartLoop("CarDriveLow", carDriveLowRevSoundEffectUUID); }

float AudioHelper::CarDrivePitch(float velocity) {
    float v = std::clamp(velocity, lowSpeedMin, lowSpeedMax + fadeDuration);
    v = std::clamp(v, lowSpeedMin, lowSpeedMax);
    // The speed is divided by the range's width without subtracting its lower end, so the
    // pitch starts near 0.945 rather than at 0.8: that is the engine sound the game tunes for.
    const float t = std::clamp(v / (lowSpeedMax - lowSpeedMin), 0.0f, 1.0f);
    // With the default limits the width is 0.55: a speed of 0.2 gives t = 0.364 and pitch 0.945,
    // 0.4 gives 0.727 and about 1.09, and from 0.55 on t stays at 1 and the pitch at 1.2.
    return 0.8f + (1.2f - 0.8f) * t;
}

void AudioHelper::UpdateCarDrivePitch(float velocity) {
    // The gate sits here because PlayRevSound checks only for the service and would start the loop
    // regardless of the preference.
    if (!AudioAllowed()) return;
    PlayLowRevSound(CarDrivePitch(velocity), carEngineVolume);
}

// Starts the loop on the first call and only retunes it on later ones, so it can be called
// repeatedly with a changing speed. If the id is still -1 after the start, there is nothing to
// tune.
void AudioHelper::PlayRevSound(std::string_view clip, std::int32_t& id, float pitch, float volume) {
    if (!audioService) return;
    if (id == -1) id = audioService->PlaySoundEffect(clip, 0, true);
    if (id == -1) return;
    audioService->UpdateSoundEffectVolume(id, volume);
    audioService->UpdateSoundEffectPitch(id, pitch);
}

void AudioHelper::PlayLowRevSound(float pitch, float volume) {
    PlayRevSound("CarDriveLow", carDriveLowRevSoundEffectUUID, pitch, volume);
}
void AudioHelper::PlayMediumRevSound(float pitch, float volume) {
    PlayRevSound("CarDriveMed", carDriveMedRevSoundEffectUUID, pitch, volume);
}
void AudioHelper::PlayHighRevSound(float pitch, float volume) {
    PlayRevSound("CarDriveHigh", carDriveHighRevSoundEffectUUID, pitch, volume);
}

// The three rev loops have separate ids and may run together, so all are stopped; StopLoop ignores
// those that are not running.
void AudioHelper::StopCarDriveLoop() {
    StopLoop(carDriveLowRevSoundEffectUUID);
    StopLoop(carDriveMedRevSoundEffectUUID);
    StopLoop(carDriveHighRevSoundEffectUUID);
}

void AudioHelper::StopCarDriftLoop() { StopLoop(carDriftSoundEffectUUID); }

void AudioHelper::ResetForTests() {
    // Forgets the ids without stopping any sound. The random state and the speed and volume
    // settings keep their values.
    for (std::int32_t* id : {&greatComboSoundEffectUUID, &niceComboSoundEffectUUID, &perfectComboSoundEffectUUID,
                             &carDriftSoundEffectUUID, &carIdleSoundEffectUUID, &carDriveLowRevSoundEffectUUID,
                             &carDriveMedRevSoundEffectUUID, &carDriveHighRevSoundEffectUUID})
        *id = -1;
    audioService = nullptr;
    preferencesDataStore = nullptr;
}
