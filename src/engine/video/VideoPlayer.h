#pragma once
// Plays a video clip, looping, into a UI image: the decoder works ahead on its own thread and
// each frame the newest due picture is copied into one reused texture that the image draws in
// place of its sprite. The image's sprite is the clip's still ("X.mp4" -> "X.png" beside it,
// when there is one), shown before the first picture and whenever the video cannot play: a
// missing or broken file, or no renderer (headless runs without pictures), costs one log line
// at most and leaves the still.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoTexture.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class ComponentRegistry;
class Image;

class VideoPlayer final : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    static void Register(ComponentRegistry& registry);

    // A path under the asset root (or absolute); empty stops playing.
    const std::string& Clip() const { return _clip; }
    void SetClip(std::string_view clip);
    Image* TargetImage() const;
    // Whether pictures of the clip are being shown (false: the still).
    bool IsShowingVideo() const { return _showing; }
    // The still of a clip: the same path with ".png" in place of its extension.
    static std::string StillPath(const std::string& clip);

protected:
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Start();
    void Stop();
    std::string ResolvedPath(const std::string& path) const;

    std::string _clip;
    Handle<Image> _targetImage;  // empty: the image on this object
    VideoDecoder::Pointer _decoder;
    VideoTexture _texture;
    double _clock = 0;
    std::uint64_t _shownSerial = 0;
    bool _showing = false;
};

}  // namespace engine
