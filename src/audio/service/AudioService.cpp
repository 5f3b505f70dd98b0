/*
 * Builds a fixed pool of voices from the manifest and hands them out as effect ids. The
 * constructor makes the host object and LoadSounds fills _audioFiles; a play request then goes
 * through TakeVoice, which picks a free voice, and later calls turn the id back into that voice
 * with FindVoice. Fades run as routines on the host, with their routine ids stored beside the
 * voices so that a newer request can cancel them.
 */
#include "audio/service/AudioService.h"

#include "audio/service/AudioFades.h"
#include "audio/service/AudioManifest.h"
#include "audio/service/AudioServiceObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Vantorel {
namespace {

// The manifest is named without its extension; the file on disk is usually "<name>.json".
bool ReadManifestText(const engine::Engine& engine, const std::string& path, std::string& text) {
    return engine::ReadResourceText(engine, path, text) == engine::ResourceStatus::Ok ||
           engine::ReadResourceText(engine, path + ".json", text) == engine::ResourceStatus::Ok;
}

}  // namespace

// _fades takes its length from the member _sources, which is declared earlier and so already holds
// the moved-in voices. Both vectors share the voice index and must stay equally long.
AudioService::AudioFile::AudioFile(std::shared_ptr<const engine::AudioClip> clip,
                                   std::vector<engine::Handle<engine::AudioSource>> sources, AudioType type)
    : _clip(std::move(clip)), _sources(std::move(sources)), _type(type), _fades(_sources.size(), 0) {}

AudioService::AudioService(std::string manifestFolder) {
    engine::Engine* const engine = engine::Engine::Current();
    if (!engine) {
        engine::LogError("[AudioService | AudioService] No engine; the game stays silent");
        return;
    }
    engine::Object& object = engine->CreateObject("AudioService");
    // The handle is a static member, so all instances of the service share it and the last one
    // constructed sets it.
    _audioObj = &object.AddComponent<AudioServiceObject>();
    engine->DontDestroyOnLoad(object);
    LoadSounds(manifestFolder + "/" + _manifestName);
}

// The voices belong to the hidden object, which outlives the service only at process end.
AudioService::~AudioService() = default;

void AudioService::LoadSounds(const std::string& path) {
    AudioServiceObject* const host = _audioObj.Get();
    if (!host) return;
    engine::Engine& engine = host->GetEngine();
    std::string text;
    std::optional<RootObject> manifest;
    if (ReadManifestText(engine, path, text)) manifest = ParseAudioManifest(text);
    // Leaving here, before anything is torn down, keeps voices and files from an earlier load in
    // place.
    if (!manifest) {
        engine::LogError("Couldn't parse {}", _manifestName);
        return;
    }

    std::vector<engine::AudioSource*> old;
    host->GetObject().GetComponents(old);
    // Removes every audio source on the host, not just those listed in _audioFiles. The table is
    // then rebuilt from nothing, so effect ids handed out before must not be used afterwards.
    for (engine::AudioSource* voice : old) engine.Destroy(*voice);
    _audioFiles.clear();

    engine::AudioDevice* const device = engine.Audio();
    // The table stays empty in this case, so every play request returns -1 and every id finds no
    // voice.
    if (!device || !device->IsOpen()) {
        engine::LogWarning("[AudioService | LoadSounds] No audio device; the game stays silent");
        return;
    }
    _audioFiles.reserve(manifest->files.size());
    for (const NestedObject& entry : manifest->files) {
        // The layer logs "Couldn't load audio clip '<name>': <why>" itself.
        std::shared_ptr<const engine::AudioClip> clip = engine::AudioClip::LoadResource(*device, engine, "Audio/" + entry.name);
        // A file that fails to load takes no index. If the second of three entries fails, the
        // third becomes file 1 and its ids start at 100.
        if (!clip) continue;
        std::vector<engine::Handle<engine::AudioSource>> sources;
        sources.reserve(static_cast<std::size_t>(entry.maxNumberOfInstances));
        for (std::int32_t i = 0; i < entry.maxNumberOfInstances; ++i) {
            auto& voice = host->GetObject().AddComponent<engine::AudioSource>(*device);
            voice.SetPlayOnAwake(false);
            voice.SetClip(clip);
            sources.emplace_back(&voice);
        }
        // Only the exact text "Sound" selects Sound; a missing or unknown type counts as Music.
        const AudioType type = entry.type == _soundTypeStr ? AudioType::Sound : AudioType::Music;
        _audioFiles.emplace_back(std::move(clip), std::move(sources), type);
    }
}

engine::AudioSource* AudioService::FindVoice(std::int32_t effectId) const {
    // Catches the -1 of a failed start, so callers can pass on such a result unchecked.
    if (effectId < 0) return nullptr;
    // Id 203 means file 2, voice 3. If that file has only three voices, 3 is out of range and the
    // result is null.
    const auto file = static_cast<std::size_t>(effectId / _maxNumberOfInstances);
    const auto voice = static_cast<std::size_t>(effectId % _maxNumberOfInstances);
    if (file >= _audioFiles.size() || voice >= _audioFiles[file]._sources.size()) return nullptr;
    return _audioFiles[file]._sources[voice].Get();
}

std::int32_t AudioService::TakeVoice(std::string_view fileName, bool loop) {
    for (std::size_t f = 0; f < _audioFiles.size(); ++f) {
        const AudioFile& file = _audioFiles[f];
        if (file._clip->Name() != fileName) continue;
        for (std::size_t v = 0; v < file._sources.size(); ++v) {
            engine::AudioSource* voice = file._sources[v].Get();
            if (!voice || voice->IsPlaying()) continue;  // a paused voice is free
            // Ids stay unique because the manifest parser caps a file at 100 voices, which keeps v
            // between 0 and 99.
            const auto id = static_cast<std::int32_t>(f) * _maxNumberOfInstances + static_cast<std::int32_t>(v);
            StopFade(id);
            voice->Stop();  // a paused sound gives its voice up for good
            voice->SetLoop(loop);
            return id;
        }
        return -1;  // every copy busy: the request is dropped
    }
    return -1;
}

std::int32_t AudioService::PlaySoundEffect(std::string_view fileName, float delay, bool loop) {
    const std::int32_t id = TakeVoice(fileName, loop);
    engine::AudioSource* const voice = FindVoice(id);
    // A failed TakeVoice gave -1, for which FindVoice returns null.
    if (!voice) return -1;
    // A loop without delay also goes through PlayDelayed, with 0; the one-shot call is left for a
    // plain, immediate play.
    if (loop || delay != 0)
        voice->PlayDelayed(delay);
    else
        voice->PlayOneShot(voice->Clip());
    return id;
}

std::int32_t AudioService::FadeInSoundEffect(std::string_view fileName, float fadeTime, bool loop) {
    const std::int32_t id = TakeVoice(fileName, loop);
    // Play is not called here: the FadeIn routine sets the volume to 0 and starts the voice
    // itself.
    if (engine::AudioSource* const voice = FindVoice(id)) StartFade(id, FadeIn(voice, fadeTime));
    return id;
}

void AudioService::FadeOutSoundEffect(std::int32_t effectId, float fadeTime) {
    // The voice is stopped by the routine once the volume has run down, so until then it still
    // counts as busy.
    if (engine::AudioSource* const voice = FindVoice(effectId)) StartFade(effectId, FadeOut(voice, fadeTime));
}

// The id must name an existing voice, because the lookups below are not range-checked; both
// callers make sure of it with FindVoice.
void AudioService::StartFade(std::int32_t effectId, engine::Routine routine) {
    AudioServiceObject* const host = _audioObj.Get();
    if (!host) return;
    // This has to come before the new id is stored: once the slot is overwritten, the older
    // routine could no longer be found and both would change the same volume.
    StopFade(effectId);  // the newer fade wins
    const engine::RoutineId started = host->StartRoutine(std::move(routine));
    AudioFile& file = _audioFiles[static_cast<std::size_t>(effectId / _maxNumberOfInstances)];
    file._fades[static_cast<std::size_t>(effectId % _maxNumberOfInstances)] = started;
}

void AudioService::StopFade(std::int32_t effectId) {
    // Besides ignoring unknown ids, this check keeps the two index operations below in range.
    if (!FindVoice(effectId)) return;
    AudioFile& file = _audioFiles[static_cast<std::size_t>(effectId / _maxNumberOfInstances)];
    engine::RoutineId& fade = file._fades[static_cast<std::size_t>(effectId % _maxNumberOfInstances)];
    if (fade == 0) return;
    // A fade that ends by itself does not clear its slot, so the id passed here can belong to a
    // routine that has already finished.
    if (AudioServiceObject* const host = _audioObj.Get()) host->StopRoutine(fade);
    fade = 0;
}

void AudioService::UpdateSoundEffectVolume(std::int32_t effectId, float volume) {
    // A running fade reads the volume back every frame, so it carries on from the value set here.
    if (engine::AudioSource* const voice = FindVoice(effectId)) voice->SetVolume(volume);
}

void AudioService::UpdateSoundEffectPitch(std::int32_t effectId, float pitch) {
    if (engine::AudioSource* const voice = FindVoice(effectId)) voice->SetPitch(pitch);
}

void AudioService::StopSoundEffect(std::int32_t effectId) {
    engine::AudioSource* const voice = FindVoice(effectId);
    if (!voice) return;
    // Cancelled first, so that no fade goes on changing the volume of a stopped voice.
    StopFade(effectId);
    voice->Stop();
}

void AudioService::PauseSoundEffect(std::int32_t effectId) {
    // TakeVoice treats a paused voice as free, so a later play of the same file may claim it, and
    // the id then refers to the new sound.
    if (engine::AudioSource* const voice = FindVoice(effectId)) voice->Pause();
}

void AudioService::ResumeSoundEffect(std::int32_t effectId) {
    if (engine::AudioSource* const voice = FindVoice(effectId)) voice->UnPause();
}

void AudioService::EnableMusic(bool enable) {
    // Repeating the current setting leaves the voices untouched.
    if (enable == _musicEnabled) return;
    _musicEnabled = enable;
    SetMuted(AudioType::Music, !enable);
}

void AudioService::EnableSound(bool enable) {
    if (enable == _soundEnabled) return;
    _soundEnabled = enable;
    SetMuted(AudioType::Sound, !enable);
}

void AudioService::SetMuted(AudioType type, bool muted) {
    for (const AudioFile& file : _audioFiles) {
        if (file._type != type) continue;
        // Idle voices are muted too. The play calls do not look at the enabled flags, so this is
        // what silences a sound started while its type is off.
        for (const auto& source : file._sources)
            if (engine::AudioSource* voice = source.Get()) voice->SetMute(muted);
    }
}

}  // namespace Vantorel
