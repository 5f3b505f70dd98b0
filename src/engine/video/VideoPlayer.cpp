#include "engine/video/VideoPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoTexture.h"

#include <filesystem>
#include <system_error>

namespace engine {

VideoPlayer::VideoPlayer() : _texture(std::make_unique<VideoTexture>()) {}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Register(ComponentRegistry& registry) {
    registry.Register<VideoPlayer>("VideoPlayer")
        .Field("_clip", &VideoPlayer::_clip)
        .Field("_targetImage", &VideoPlayer::_targetImage);
}

std::string VideoPlayer::StillPath(const std::string& clip) {
    return std::filesystem::path(clip).replace_extension(".png").string();
}

std::string VideoPlayer::ResolvedPath(const std::string& path) const {
    if (std::filesystem::path(path).is_absolute()) return path;
    return (std::filesystem::path(GetEngine().AssetRoot()) / path).string();
}

Image* VideoPlayer::TargetImage() const {
    if (Image* image = _targetImage.Get()) return image;
    return GetComponent<Image>();
}

void VideoPlayer::SetClip(std::string clip) {
    if (clip == _clip && (_decoder || clip.empty())) return;
    Stop();
    _clip = std::move(clip);
    if (IsActiveAndEnabled()) Start();
}

void VideoPlayer::OnEnable() { Start(); }
void VideoPlayer::OnDisable() { Stop(); }
void VideoPlayer::OnDestroy() { Stop(); }

void VideoPlayer::Start() {
    Stop();
    if (_clip.empty()) return;
    Image* image = TargetImage();
    if (image != nullptr) {
        std::error_code error;
        const std::string still = StillPath(_clip);
        if (std::filesystem::is_regular_file(ResolvedPath(still), error)) image->SetSprite(still);
    }
    const RenderScene* scene = RenderScene::Find(GetEngine());
    const Renderer* renderer = scene ? scene->Owner() : nullptr;
    if (renderer == nullptr || image == nullptr) return;  // nothing would show the pictures
    std::string problem;
    _decoder = VideoDecoder::Open(ResolvedPath(_clip), problem);
    if (!_decoder) {
        LogWarning("[Video | VideoPlayer] {} {}; showing its still image", _clip, problem);
        return;
    }
    if (!_texture->Create(renderer->Context(), _decoder->Width(), _decoder->Height())) _decoder.reset();
}

void VideoPlayer::Stop() {
    _decoder.reset();
    _texture->Release();
    if (_showing)
        if (Image* image = TargetImage()) image->SetGpuTexture(0);
    _showing = false;
    _clock = 0;
    _shownSerial = 0;
}

void VideoPlayer::OnFrame() {
    if (!_decoder) return;
    _clock += GetEngine().GetTime().DeltaTime();
    const VideoFrameView* frame = _decoder->FrameAt(_clock);
    if (frame == nullptr) {
        if (_decoder->Failed()) {
            LogWarning("[Video | VideoPlayer] {} {}; showing its still image", _clip, _decoder->Problem());
            Stop();
        }
        return;
    }
    if (frame->serial == _shownSerial) return;
    _shownSerial = frame->serial;
    _texture->Upload(frame->pixels);
    if (Image* image = TargetImage()) {
        image->SetGpuTexture(_texture->Id());
        _showing = true;
    }
}

}  // namespace engine
