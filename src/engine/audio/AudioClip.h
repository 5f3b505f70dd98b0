#pragma once
// A sound held by the audio device: decoded PCM uploaded to one AL buffer. Clips are shared:
// the voices playing one keep it (and the device's context) alive.
#include "engine/audio/PcmData.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioDevice;
class Engine;
namespace audio_detail {
class AlContext;
}

class AudioClip {
public:
    // A WAV or Ogg Vorbis file (told apart by content). Missing, unreadable or undecodable:
    // nullptr and one error line "Couldn't load audio clip '<name>': <why>".
    static std::shared_ptr<AudioClip> Load(AudioDevice& device, const std::filesystem::path& file);
    // A resource under the engine's asset root, e.g. "Audio/CollectPaint": a path without an
    // extension tries ".wav", then ".ogg".
    static std::shared_ptr<AudioClip> LoadResource(AudioDevice& device, const Engine& engine, std::string_view path);
    // Samples made in code (tests, generated tones); nullptr and a log line if unusable.
    static std::shared_ptr<AudioClip> FromPcm(AudioDevice& device, std::string name, const PcmData& pcm);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The file name without folder and extension: the name sounds are played by.
    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    std::size_t Samples() const { return _frames; }  // frames (one sample per channel)
    float Length() const;                            // seconds

    // For the audio layer's voices.
    unsigned BufferId() const { return _buffer; }
    const std::shared_ptr<audio_detail::AlContext>& Context() const { return _context; }

private:
    AudioClip(std::shared_ptr<audio_detail::AlContext> context, unsigned buffer, std::string name, const PcmData& pcm);

    std::shared_ptr<audio_detail::AlContext> _context;
    unsigned _buffer;
    std::string _name;
    int _channels;
    int _frequency;
    std::size_t _frames;
};

}  // namespace engine
