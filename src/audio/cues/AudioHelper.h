#pragma once
// The game's sound cues, one static operation per game sound, plus the car engine model and
// the combo loops. Cues that start a sound stay silent while the player's audio is off (or
// before the start-up has handed over the service and the preferences record).
#include <cstdint>
#include <string_view>

namespace Vantorel {
class AudioService;
}
class PreferencesDataStore;

class AudioHelper {
public:
    AudioHelper() = delete;

    // Set-up, called by the start-up before any cue.
    static void AddPreferencesDataStore(PreferencesDataStore* pds) { preferencesDataStore = pds; }
    static void AddAudioService(Vantorel::AudioService* service) { audioService = service; }
    // "mus_gameplay" looping after 1 s at volume 0.5; not gated (the music switch mutes it).
    static void PlayBackground();

    static void PlayStartGame();
    static void PlayCollectPaint();
    static void PlayHitImmovable();
    static void PlayHitMovable();
    static void PlayNewHighscore();
    static void PlayNiceComboAppear();
    static void PlayGreatComboAppear();
    static void PlayPerfectComboAppear();
    static void PlayWinScreenConfetti();
    static void PlayWinScreenCounter();
    static void PlayWinScreenFanfare();
    static void PlayWinScreenPerfectScore();
    static void PlayWinScreenGreatScore();
    static void PlayWinScreenNiceScore();
    static void PlayWinScreenSfxIn();
    static void PlayWinScreenSfxOut();
    static void PlayCarStart();
    // "Firework0" followed by the number ("Firework03").
    static void PlayFirework(std::int32_t number);
    static void PlaySoundEffect(std::string_view name, float delay, bool loop);

    // "ComboScoreIncrease" at volume 0.6 and a random pitch: [1, 4] or [0.25, 1], evenly.
    static void PlayNiceComboScoreIncrease();
    static void PlayGreatComboScoreIncrease() { PlayNiceComboScoreIncrease(); }
    static void PlayPerfectComboScoreIncrease() { PlayNiceComboScoreIncrease(); }

    // Combo loops: a start while one runs does nothing; stops are not gated.
    static void StartNiceComboLoop();
    static void StartGreatComboLoop();
    static void StartPerfectComboLoop();
    static void StopNiceComboLoop();
    static void StopGreatComboLoop();
    static void StopPerfectComboLoop();

    // Car engine.
    static void StartCarIdleLoop();
    static void StopCarIdleLoop();
    static void StartCarDriveLoop();
    static void UpdateCarDrivePitch(float velocity);
    static void PlayLowRevSound(float pitch, float volume);
    static void PlayMediumRevSound(float pitch, float volume);
    static void PlayHighRevSound(float pitch, float volume);
    static void StopCarDriveLoop();
    // The engine pitch for a horizontal speed: 0.945 up to 0.2, rising to 1.2 at 0.55 and above.
    static float CarDrivePitch(float velocity);

    // Drift cues: the car calls them; there are no drift sounds.
    static void PlayCarDriftStart(std::int32_t /*dir*/) {}
    static void PlayCarDriftEnd(std::int32_t /*dir*/) {}
    static void StartCarDriftLoop(std::int32_t /*dir*/) {}
    static void UpdateCarDriftVolume(float /*volume*/) {}
    static void StopCarDriftLoop();

    // Effect ids of the running loops; -1 when none runs.
    static inline std::int32_t greatComboSoundEffectUUID = -1;
    static inline std::int32_t niceComboSoundEffectUUID = -1;
    static inline std::int32_t perfectComboSoundEffectUUID = -1;
    static inline std::int32_t carDriftSoundEffectUUID = -1;  // nothing sets it
    static inline std::int32_t carIdleSoundEffectUUID = -1;
    static inline std::int32_t carDriveLowRevSoundEffectUUID = -1;
    static inline std::int32_t carDriveMedRevSoundEffectUUID = -1;
    static inline std::int32_t carDriveHighRevSoundEffectUUID = -1;
    static inline Vantorel::AudioService* audioService = nullptr;
    static inline PreferencesDataStore* preferencesDataStore = nullptr;
    static inline float lowSpeedMin = 0.2f;
    static inline float lowSpeedMax = 0.75f;
    static inline float fadeDuration = 0.05f;
    static inline float carEngineVolume = 0.75f;

    // Back to the state before the start-up (tests).
    static void ResetForTests();

private:
    static bool AudioAllowed();
    static void PlayGated(std::string_view clip);
    static void StartLoop(std::string_view clip, std::int32_t& id);
    static void StopLoop(std::int32_t& id);
    static void PlayRevSound(std::string_view clip, std::int32_t& id, float pitch, float volume);
    // Uniform in [0, 1], both ends included, from the cues' own reproducible sequence.
    static float NextUnit();

    static inline std::uint32_t randomState = 0x9E3779B9u;
};
