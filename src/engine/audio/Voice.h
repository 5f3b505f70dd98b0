#pragma once
// Internal: the AL side of one AudioSource. Two AL sources made up front: the main one plays
// the source's clip (looping or not), the other plays one-shots over it, so nothing is created
// when a sound starts. With no context every call does nothing and nothing reads as playing.
#include <memory>

namespace engine::audio_detail {

class AlContext;

class Voice {
public:
    explicit Voice(std::shared_ptr<AlContext> context);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    void StartMain(unsigned buffer, bool loop);
    void StartShot(unsigned buffer);
    void StopMain();
    void StopAll();
    void PauseAll();   // those playing
    void ResumeAll();  // those paused
    void SetGains(float mainGain, float shotGain);
    void SetPitch(float pitch);
    void SetLoop(bool loop);
    bool MainPlaying() const;
    bool ShotPlaying() const;
    float MainOffset() const;  // seconds into the main clip
    void SetMainOffset(float seconds);
    // Whether buffers of `context` can be played here.
    bool Accepts(const AlContext* context) const { return _context && _context.get() == context; }

private:
    std::shared_ptr<AlContext> _context;
    unsigned _main = 0;
    unsigned _shot = 0;
};

}  // namespace engine::audio_detail
