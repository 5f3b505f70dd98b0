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
    AudioSource();  // on AudioDevice::Current(); silent when there is none
    explicit AudioSource(AudioDevice& device);
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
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

    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    float Volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to [0, 1]
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);    // 1 = normal; kept above a small positive minimum
    bool Mute() const { return mute_; }
    void SetMute(bool mute);       // silences without stopping
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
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

    std::shared_ptr<const AudioClip> clip_;
    std::shared_ptr<const AudioClip> shotClip_;  // kept alive while its one-shot may sound
    std::unique_ptr<audio_detail::Voice> voice_;  // after the clips: released first
    float volume_ = 1;
    float pitch_ = 1;
    float shotScale_ = 1;
    bool mute_ = false;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool pending_ = false;  // a delayed start waits for startAt_
    bool paused_ = false;
    double startAt_ = 0;
    double pendingLeft_ = 0;  // a paused delayed start: how long it still had to wait
};

}  // namespace engine
