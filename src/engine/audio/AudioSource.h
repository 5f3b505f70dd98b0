#pragma once
// A voice on a scene object: plays its clip (now, after a delay, looping or not) and
// one-shots over it. 2D: centred, unaffected by where the object is. Its AL sources are made
// with the component, so starting a sound allocates nothing.
#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioClip;
class AudioDevice;
namespace audio_detail {
class Voice;
}

class AudioSource final : public Component {
public:
    explicit AudioSource(AudioDevice& device);
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    // Stops the clip that was playing (one-shots go on). A clip of another device is refused.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    void Play();                       // from the start, at once
    void PlayDelayed(float seconds);   // starts when that much game time has passed
    // Plays `clip` once over whatever plays; a new one-shot cuts the previous one-shot.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
    void Stop();                       // the clip, a pending delayed start and the one-shot
    void Pause();
    void UnPause();
    // Sounding or waiting for a delayed start; a paused source is not playing.
    bool IsPlaying() const;

    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to [0, 1]
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);    // 1 = normal; kept above a small positive minimum
    bool Mute() const { return _mute; }
    void SetMute(bool mute);       // silences without stopping
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    // Seconds into the clip (0 while a delayed start waits).
    float Time() const;
    void SetTime(float seconds);

protected:
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    double Now() const;
    void ApplyGains();

    std::shared_ptr<const AudioClip> _clip;
    std::shared_ptr<const AudioClip> _shotClip;  // kept alive while its one-shot may sound
    std::unique_ptr<audio_detail::Voice> _voice;  // after the clips: released first
    float _volume = 1;
    float _pitch = 1;
    float _shotScale = 1;
    bool _mute = false;
    bool _loop = false;
    bool _playOnAwake = true;
    bool _pending = false;  // a delayed start waits for _startAt
    bool _paused = false;
    double _startAt = 0;
    double _pendingLeft = 0;  // a paused delayed start: how long it still had to wait
};

}  // namespace engine
