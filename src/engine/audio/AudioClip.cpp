/*
 * Turns a file, a resource path or ready-made samples into one AL buffer that voices share.
 * LoadResource settles the path and calls Load, Load reads and decodes the bytes, and both end in
 * FromPcm, the one place that creates a clip. A failure at any step logs a line and yields
 * nullptr, so callers check just the pointer. The clip holds its context by shared pointer,
 * because the buffer must be deleted while that context exists.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AlContext.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <array>
#include <climits>
#include <fstream>
#include <system_error>
#include <vector>

namespace engine {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 64u << 20;  // far above any clip of the game

void LogFailure(std::string_view name, std::string_view why) {
    LogError("Couldn't load audio clip '{}': {}", name, why);
}

// Fills `bytes` with the whole file, or returns false with the reason in `problem`. The size is
// checked before the resize, so an oversized file costs no memory.
bool ReadFile(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes, std::string& problem) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        problem = "file not found";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxFileBytes) {
        problem = error ? "file unreadable" : "file too large";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        problem = "file unreadable";
        return false;
    }
    return true;
}

}  // namespace

AudioClip::AudioClip(std::shared_ptr<audio_detail::AlContext> context, unsigned buffer, std::string name,
                     const PcmData& pcm)
    : _context(std::move(context)),
      _buffer(buffer),
      _name(std::move(name)),
      _channels(pcm.channels),
      _frequency(pcm.sampleRate),
      _frames(pcm.Frames()) {}

// Members are destroyed after this body, so the context is still alive here even when this clip
// holds the last reference to it.
AudioClip::~AudioClip() {
    _context->Bind();
    ALuint buffer = _buffer;
    alDeleteBuffers(1, &buffer);
}

// Divides in double and narrows last, since a float can't hold large frame counts exactly: 72000
// frames at 48000 Hz give 1.5 seconds.
float AudioClip::Length() const {
    return _frequency > 0 ? static_cast<float>(static_cast<double>(_frames) / _frequency) : 0.0f;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(AudioDevice& device, std::string name, const PcmData& pcm) {
    const auto& context = device.Context();
    if (!context) {
        LogFailure(name, "no audio device");
        return nullptr;
    }
    // The byte count must fit in an int because AL takes sizes as ALsizei. A lone stereo sample is
    // refused too, as 1 / 2 gives zero frames.
    if ((pcm.channels != 1 && pcm.channels != 2) || pcm.sampleRate <= 0 || pcm.Frames() == 0 ||
        pcm.samples.size() * sizeof(std::int16_t) > static_cast<std::size_t>(INT_MAX)) {
        LogFailure(name, "no usable samples");
        return nullptr;
    }
    context->Bind();
    alGetError();  // start from a clean error state
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // Counting whole frames drops an incomplete last one: 5 stereo samples make 2 frames, so 8
    // bytes are uploaded.
    const auto size = static_cast<ALsizei>(pcm.Frames() * pcm.channels * sizeof(std::int16_t));
    alBufferData(buffer, format, pcm.samples.data(), size, pcm.sampleRate);
    // AL keeps the first error until it is read, so this one check covers both the buffer's
    // creation and the upload. If creation failed, `buffer` is still 0, which AL ignores on
    // delete.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        LogFailure(name, "the audio device refused the samples");
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(context, buffer, std::move(name), pcm));
}

std::shared_ptr<AudioClip> AudioClip::Load(AudioDevice& device, const std::filesystem::path& file) {
    const std::string name = file.stem().string();
    std::vector<std::uint8_t> bytes;
    std::string problem;
    PcmData pcm;
    if (!ReadFile(file, bytes, problem) || !DecodeAudio(bytes, pcm, problem)) {
        LogFailure(name, problem);
        return nullptr;
    }
    // FromPcm logs its own failures, so nothing is logged here and each failure gives one line.
    return FromPcm(device, name, pcm);
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(AudioDevice& device, const Engine& engine, std::string_view path) {
    const std::filesystem::path given(path);
    const std::string name = given.stem().string();
    const auto resolved = ResolveResourcePath(engine, path);  // logs a refused path
    if (!resolved) {
        LogFailure(name, "path refused");
        return nullptr;
    }
    // "Audio/CollectPaint" tries CollectPaint.wav, then CollectPaint.ogg. When neither exists, the
    // bare path goes to Load, which reports the missing file.
    if (!given.has_extension()) {
        static constexpr std::array<const char*, 2> kExtensions = {".wav", ".ogg"};
        for (const char* extension : kExtensions) {
            std::filesystem::path candidate = *resolved;
            candidate += extension;
            std::error_code error;
            if (std::filesystem::is_regular_file(candidate, error)) return Load(device, candidate);
        }
    }
    return Load(device, *resolved);
}

}  // namespace engine
