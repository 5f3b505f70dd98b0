#pragma once
// One GPU texture of a fixed size that video frames are copied into (glTexSubImage2D), made
// once and reused, so showing a frame allocates nothing.
#include <cstdint>

namespace engine {

class GraphicsContext;

class VideoTexture {
public:
    VideoTexture() = default;
    ~VideoTexture() { Release(); }
    VideoTexture(const VideoTexture&) = delete;
    VideoTexture& operator=(const VideoTexture&) = delete;

    // Makes (or remakes, for another size) the texture; false when GL refused it.
    bool Create(const GraphicsContext& context, int width, int height);
    // Copies a width x height RGBA frame, bottom row first, into the texture.
    void Upload(const std::uint8_t* rgba) const;
    void Release();
    std::uint32_t Id() const { return _id; }
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    const GraphicsContext* _context = nullptr;
    std::uint32_t _id = 0;
    int _width = 0;
    int _height = 0;
};

}  // namespace engine
