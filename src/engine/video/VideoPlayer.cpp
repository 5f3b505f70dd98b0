/*
 * Carries a clip from its path to the image in steps that share one state: a decoder that exists
 * means playing. Start sets the still, opens the decoder and makes a texture of the decoder's
 * size. OnFrame then advances the clock, asks for the due picture, uploads it and gives the image
 * the texture's id. Stop undoes all of this and also runs at the head of Start, so each run begins
 * from zero.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SpareTexts.h"
#include "engine/core/Templates.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoTexture.h"

#include <sys/stat.h>

#include <string_view>

namespace engine {
namespace {

// `clip` with its extension replaced by ".png", by the rules of std::filesystem::path
// (".name", "." and ".." have none), into `out`, whose capacity is kept.
void StillOf(std::string_view clip, std::string& out) {
    const std::size_t slash = clip.find_last_of('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view name = clip.substr(nameStart);
    std::size_t dot = name.find_last_of('.');
    // A dot at 0 covers ".name" and "."; ".." has its last dot at 1 and needs its own test. For
    // "ui/intro.mp4", nameStart is 3 and dot is 5, so the first 8 characters stay and the result
    // is "ui/intro.png".
    if (dot == std::string_view::npos || dot == 0 || name == "..") dot = name.size();
    out.assign(clip.substr(0, nameStart + dot));
    out += ".png";
}

// `path` under `root` unless it is absolute, into `out`.
void ResolveInto(std::string_view root, std::string_view path, std::string& out) {
    if (!path.empty() && path.front() == '/') {
        out.assign(path);
        return;
    }
    out.assign(root);
    // An empty root adds no slash, which would turn a relative path into an absolute one.
    if (!out.empty() && out.back() != '/') out += '/';
    out += path;
}

bool IsRegularFile(const std::string& path) {
    // A missing path and a directory both give false; stat follows symbolic links.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Starting a clip (each time its panel is shown) builds its paths here, not on the heap.
std::string& StillScratch() {
    thread_local std::string still;
    return still;
}
// Kept apart from the still's buffer because Start still needs the unresolved still after this one
// is filled.
std::string& ResolvedScratch() {
    thread_local std::string resolved;
    return resolved;
}

}  // namespace

VideoPlayer::VideoPlayer() = default;

// The menu's panel is made again each time: its clip text serves the next player.
VideoPlayer::~VideoPlayer() { SpareTexts<VideoPlayer>::Keep(_clip); }

void VideoPlayer::Register(ComponentRegistry& registry) {
    registry.Register<VideoPlayer>("VideoPlayer")
        .Field("_clip", &VideoPlayer::_clip)
        .Field("_targetImage", &VideoPlayer::_targetImage);
}

std::string VideoPlayer::StillPath(const std::string& clip) {
    std::string still;
    StillOf(clip, still);
    return still;
}

std::string VideoPlayer::ResolvedPath(const std::string& path) const {
    std::string resolved;
    ResolveInto(GetEngine().AssetRoot(), path, resolved);
    return resolved;
}

Image* VideoPlayer::TargetImage() const {
    if (Image* image = _targetImage.Get()) return image;
    return GetComponent<Image>();
}

void VideoPlayer::SetClip(std::string_view clip) {
    // The same clip without a decoder falls through, so setting it again retries a clip that could
    // not be opened.
    if (clip == _clip && (_decoder || clip.empty())) return;
    Stop();
    SpareTexts<VideoPlayer>::Room(_clip, clip.size());
    _clip.assign(clip);
    // On an inactive component the clip is only stored; OnEnable starts it later.
    if (IsActiveAndEnabled()) Start();
}

void VideoPlayer::OnEnable() { Start(); }
void VideoPlayer::OnDisable() { Stop(); }
// Stopping again after OnDisable is harmless: the second Stop finds no decoder, texture or shown
// picture to undo.
void VideoPlayer::OnDestroy() { Stop(); }

void VideoPlayer::Start() {
    Stop();
    if (_clip.empty()) return;
    Image* image = TargetImage();
    if (image != nullptr) {
        std::string& still = StillScratch();
        StillOf(_clip, still);
        ResolveInto(GetEngine().AssetRoot(), still, ResolvedScratch());
        // The resolved path serves only the check on disk; the sprite is set by the path as
        // derived from the clip.
        if (IsRegularFile(ResolvedScratch())) image->SetSprite(still);
    }
    const RenderScene* scene = RenderScene::Find(GetEngine());
    const Renderer* renderer = scene ? scene->Owner() : nullptr;
    if (renderer == nullptr || image == nullptr) return;  // nothing would show the pictures
    std::string problem;
    ResolveInto(GetEngine().AssetRoot(), _clip, ResolvedScratch());
    _decoder = VideoDecoder::Open(ResolvedScratch(), problem);
    if (!_decoder) {
        LogWarning("[Video | VideoPlayer] {} {}; showing its still image", _clip, problem);
        return;
    }
    // Without a texture the decoder goes too, so OnFrame returns at once and the still remains.
    if (!_texture.Create(renderer->Context(), _decoder->Width(), _decoder->Height())) _decoder.reset();
}

void VideoPlayer::Stop() {
    _decoder.reset();
    _texture.Release();
    // An image that was never given the texture is left untouched.
    if (_showing)
        if (Image* image = TargetImage()) image->SetGpuTexture(0);
    _showing = false;
    _clock = 0;
    _shownSerial = 0;
}

void VideoPlayer::OnFrame() {
    if (!_decoder) return;
    // The clock is not wrapped at the clip's end, since frame times also grow across loops.
    _clock += GetEngine().GetTime().DeltaTime();
    const VideoFrameView* frame = _decoder->FrameAt(_clock);
    if (frame == nullptr) {
        if (_decoder->Failed()) {
            // The problem is read before Stop lets the decoder go; with it gone, later frames
            // return early and the warning is not repeated.
            LogWarning("[Video | VideoPlayer] {} {}; showing its still image", _clip, _decoder->Problem());
            Stop();
        }
        return;
    }
    // The same picture stays due over several frames when the game runs faster than the clip: at
    // 60 frames a second, a 30 per second clip uploads about every second frame.
    if (frame->serial == _shownSerial) return;
    _shownSerial = frame->serial;
    _texture.Upload(frame->pixels);
    if (Image* image = TargetImage()) {
        image->SetGpuTexture(_texture.Id());
        _showing = true;
    }
}

}  // namespace engine
