#pragma once
// Decodes a video file ahead of playback on a worker thread into a small ring of RGBA frames,
// looping at the end of the stream. The main thread asks for the frame due at a playback time
// and gets a view of it; frames it has passed go back to the worker. Every buffer is made when
// the file is opened, so playback allocates nothing of its own.
//
// A closed decoder is kept (a couple per thread) with its worker waiting, its ring and its
// packet and frame: the menu opens its clip each time it is shown, and an open that finds a
// kept decoder (one that last played the same path first) makes none of those again.
//
// Frames are stored bottom row first, as the UI's textures are (v runs up).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct VideoFrameView {
    const std::uint8_t* pixels = nullptr;  // width * height * 4 bytes, bottom row first
    int width = 0;
    int height = 0;
    double time = 0;            // playback seconds, growing across loops
    std::uint64_t serial = 0;   // changes with every new frame handed out
};

class VideoDecoder {
public:
    static constexpr int kRingFrames = 4;
    static constexpr std::size_t kKeptDecoders = 2;

    // Stops decoding, closes the file and keeps the decoder for a later Open.
    struct Closer {
        void operator()(VideoDecoder* decoder) const;
    };
    using Pointer = std::unique_ptr<VideoDecoder, Closer>;

    // Opens `path` and starts decoding; nullptr with `problem` set when it cannot be played
    // (the caller logs it). A size of 0 keeps the video's own; otherwise frames are scaled.
    static Pointer Open(const std::string& path, std::string& problem, int width = 0, int height = 0);
    // Decoders closed and kept on this thread (for tests).
    static std::size_t KeptCount();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int Width() const;
    int Height() const;
    // The newest decoded frame whose time has come at `seconds` (the first frame until then);
    // nullptr before any frame is ready or once decoding failed.
    const VideoFrameView* FrameAt(double seconds);
    // The stream broke while decoding; Problem() says how (read it on the main thread).
    bool Failed() const;
    std::string Problem() const;
    // Frames decoded since opening (the worker's count; for tests and benchmarks).
    std::uint64_t DecodedFrames() const;

private:
    struct Impl;
    struct Kept;
    VideoDecoder();
    ~VideoDecoder();
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
