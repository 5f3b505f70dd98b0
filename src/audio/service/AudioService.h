#pragma once
// Plays every sound of the game. The manifest lists the files; each gets a fixed number of
// voices, made up front on one hidden object that survives scene loads. Sounds are started
// by file name and addressed afterwards by effect id = file index x 100 + voice index.
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "foundation/services/Service.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Vantorel {

class AudioService final : public Service {
public:
    enum class AudioType : std::int32_t { Music = 0, Sound = 1 };

    class AudioFile;
    class AudioServiceObject;  // AudioServiceObject.h
    struct NestedObject;       // AudioManifest.h
    struct RootObject;         // AudioManifest.h

    // Loads "<manifestFolder>/AudioManifest"; the clips always come from "Audio/".
    explicit AudioService(std::string manifestFolder);
    ~AudioService() override;
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // Effect id of the started copy, or -1 (no such file, or every copy busy).
    std::int32_t PlaySoundEffect(std::string_view fileName, float delay = 0, bool loop = false);
    std::int32_t FadeInSoundEffect(std::string_view fileName, float fadeTime, bool loop);
    void FadeOutSoundEffect(std::int32_t effectId, float fadeTime);
    void UpdateSoundEffectVolume(std::int32_t effectId, float volume);
    void UpdateSoundEffectPitch(std::int32_t effectId, float pitch);
    void StopSoundEffect(std::int32_t effectId);
    void PauseSoundEffect(std::int32_t effectId);
    void ResumeSoundEffect(std::int32_t effectId);

    void EnableMusic(bool enable);
    void EnableSound(bool enable);
    bool IsMusicEnabled() const { return _musicEnabled; }
    bool IsSoundEnabled() const { return _soundEnabled; }

    const std::vector<AudioFile>& AudioFiles() const { return _audioFiles; }
    // The voice an id names, or nullptr (ids that name no voice are ignored everywhere).
    engine::AudioSource* FindVoice(std::int32_t effectId) const;

private:
    void LoadSounds(const std::string& path);
    // First free voice of the first file called `fileName`; -1 when none.
    std::int32_t TakeVoice(std::string_view fileName, bool loop);
    void SetMuted(AudioType type, bool muted);
    void StopFade(std::int32_t effectId);
    void StartFade(std::int32_t effectId, engine::Routine routine);

    const std::string _manifestName = "AudioManifest";
    const std::string _musicTypeStr = "Music";
    const std::string _soundTypeStr = "Sound";
    const std::int32_t _maxNumberOfInstances = 100;
    static inline engine::Handle<AudioServiceObject> _audioObj;
    std::vector<AudioFile> _audioFiles;
    bool _musicEnabled = true;
    bool _soundEnabled = true;
};

// One loaded sound file: its clip (whose name plays it), its voices and its type.
class AudioService::AudioFile {
public:
    AudioFile(std::shared_ptr<const engine::AudioClip> clip, std::vector<engine::Handle<engine::AudioSource>> sources,
              AudioType type);

    const std::shared_ptr<const engine::AudioClip>& Clip() const { return _clip; }
    const std::vector<engine::Handle<engine::AudioSource>>& Sources() const { return _sources; }
    AudioType Type() const { return _type; }

private:
    friend class AudioService;
    std::shared_ptr<const engine::AudioClip> _clip;
    std::vector<engine::Handle<engine::AudioSource>> _sources;
    AudioType _type;
    // The fade running on each voice (0: none), so a voice that is stopped or taken again
    // is no longer driven by a fade meant for the sound it played before.
    std::vector<engine::RoutineId> _fades;
};

}  // namespace Vantorel
