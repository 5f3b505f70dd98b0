#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// FFmpeg writes its own complaints to stderr; the player reports one line of ours instead.
void QuietFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

struct Slot {
    std::vector<std::uint8_t> pixels;
    double time = 0;
};

}  // namespace

struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int width = 0, height = 0;
    double timeBase = 0;       // seconds per pts tick
    double frameDuration = 0;  // seconds, from the stream's frame rate

    // Worker-side position in the stream.
    bool draining = false;
    double loopOffset = 0;           // playback time at which the current pass started
    double firstPts = -1;            // seconds; the stream's own start, subtracted
    double passLength = 0;           // end of the last frame of the current pass
    std::uint64_t framesThisPass = 0;
    std::uint64_t decodedInPass = 0;
    std::uint64_t damaged = 0;        // pictures or packets the decoder refused

    std::array<Slot, kRingFrames> ring;
    VideoFrameView view;
    std::string path;  // the file last opened, for a later open to find
    mutable std::mutex lock;
    std::condition_variable space;   // the worker waits here: ring room, a clip to play, or quit
    std::condition_variable parked;  // the main thread waits here for the worker to stop playing
    std::uint64_t produced = 0;  // frames written (guarded by lock)
    std::uint64_t consumed = 0;  // index of the front frame (guarded by lock)
    bool playing = false;        // the worker is decoding a clip (guarded by lock)
    bool stop = false;
    bool quit = false;
    bool failed = false;
    std::string problem;
    std::thread worker;

    ~Impl() {
        {
            const std::lock_guard guard(lock);
            stop = true;
            quit = true;
        }
        space.notify_all();
        if (worker.joinable()) worker.join();
        CloseFile();
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }

    bool OpenFile(const std::string& file, int wantWidth, int wantHeight, std::string& why) {
        path.assign(file);
        int result = avformat_open_input(&format, file.c_str(), nullptr, nullptr);
        if (result < 0) return Fail(why, "cannot be opened (" + AvError(result) + ")");
        if ((result = avformat_find_stream_info(format, nullptr)) < 0)
            return Fail(why, "holds no readable streams (" + AvError(result) + ")");
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || decoder == nullptr) return Fail(why, "has no video stream this build can decode");
        const AVStream* video = format->streams[stream];
        codec = avcodec_alloc_context3(decoder);
        if (codec == nullptr || avcodec_parameters_to_context(codec, video->codecpar) < 0)
            return Fail(why, "has codec parameters that cannot be read");
        codec->thread_count = 1;  // the worker is the one thread decoding
        if ((result = avcodec_open2(codec, decoder, nullptr)) < 0)
            return Fail(why, "cannot start its decoder (" + AvError(result) + ")");
        if (codec->width <= 0 || codec->height <= 0 || codec->pix_fmt == AV_PIX_FMT_NONE)
            return Fail(why, "has no picture size");
        width = wantWidth > 0 ? wantWidth : codec->width;
        height = wantHeight > 0 ? wantHeight : codec->height;
        // The scaler, packet and frame of the last clip serve again when they fit.
        scaler = sws_getCachedContext(scaler, codec->width, codec->height, codec->pix_fmt, width, height,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (packet == nullptr) packet = av_packet_alloc();
        if (frame == nullptr) frame = av_frame_alloc();
        if (scaler == nullptr || packet == nullptr || frame == nullptr) return Fail(why, "cannot be converted to RGBA");
        timeBase = av_q2d(video->time_base);
        const AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
        frameDuration = rate.num > 0 && rate.den > 0 ? 1.0 / av_q2d(rate) : 1.0 / 25;
        for (Slot& slot : ring) slot.pixels.resize(static_cast<std::size_t>(width) * height * 4);
        return true;
    }

    // The file goes; the buffers stay. Only while the worker is not playing.
    void CloseFile() {
        if (packet != nullptr) av_packet_unref(packet);
        if (frame != nullptr) av_frame_unref(frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        stream = -1;
        width = height = 0;
        timeBase = frameDuration = 0;
        draining = false;
        loopOffset = 0;
        firstPts = -1;
        passLength = 0;
        framesThisPass = decodedInPass = damaged = 0;
        for (Slot& slot : ring) slot.time = 0;
        view = {};
        const std::lock_guard guard(lock);
        produced = consumed = 0;
        stop = failed = false;
        problem.clear();
    }

    // Hands the opened file to the worker, made on the first open.
    void StartPlaying() {
        {
            const std::lock_guard guard(lock);
            playing = true;
        }
        if (!worker.joinable()) worker = std::thread([this] { Serve(); });
        else space.notify_all();
    }

    // Waits until the worker has left the clip; then the file may close.
    void StopPlaying() {
        std::unique_lock guard(lock);
        stop = true;
        space.notify_all();
        parked.wait(guard, [this] { return !playing; });
    }

    void Serve() {
        std::unique_lock guard(lock);
        for (;;) {
            space.wait(guard, [this] { return quit || playing; });
            if (quit) return;
            guard.unlock();
            Run();
            guard.lock();
            playing = false;
            parked.notify_all();
        }
    }

    static bool Fail(std::string& why, std::string text) {
        why = std::move(text);
        return false;
    }

    enum class Step { Frame, Error };

    // Decodes the next picture into `frame`, starting the stream again at its end.
    Step Decode(std::string& why) {
        for (;;) {
            int result = avcodec_receive_frame(codec, frame);
            if (result == 0) return Step::Frame;
            if (result == AVERROR_EOF) {
                if (framesThisPass == 0) {
                    why = decodedInPass == 0 ? "holds no picture that can be decoded" : "ended without a picture";
                    return Step::Error;
                }
                loopOffset += passLength;
                passLength = 0;
                framesThisPass = 0;
                draining = false;
                avcodec_flush_buffers(codec);
                if ((result = av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD)) < 0) {
                    why = "cannot go back to its start (" + AvError(result) + ")";
                    return Step::Error;
                }
                continue;
            }
            if (result != AVERROR(EAGAIN)) {
                // A damaged picture: skipped, as long as the file gives pictures at all.
                if (++damaged > 64 && framesThisPass == 0) {
                    why = "gives only damaged pictures (" + AvError(result) + ")";
                    return Step::Error;
                }
                continue;
            }
            if (draining) {
                why = "stopped giving pictures";
                return Step::Error;
            }
            result = av_read_frame(format, packet);
            if (result == AVERROR_EOF || result == AVERROR(EIO) || (result < 0 && framesThisPass > 0)) {
                // The end, or a cut-off tail after good pictures: play what there was.
                avcodec_send_packet(codec, nullptr);
                draining = true;
                continue;
            }
            if (result < 0) {
                why = "cannot be read (" + AvError(result) + ")";
                return Step::Error;
            }
            if (packet->stream_index == stream) {
                result = avcodec_send_packet(codec, packet);
                if (result < 0 && result != AVERROR(EAGAIN) && ++damaged > 64 && framesThisPass == 0) {
                    av_packet_unref(packet);
                    why = "gives only damaged data (" + AvError(result) + ")";
                    return Step::Error;
                }
            }
            av_packet_unref(packet);
        }
    }

    double FrameTime() {
        const std::int64_t pts = frame->best_effort_timestamp;
        double seconds = pts == AV_NOPTS_VALUE ? static_cast<double>(framesThisPass) * frameDuration
                                               : static_cast<double>(pts) * timeBase;
        if (firstPts < 0) firstPts = seconds;
        seconds -= firstPts;
        if (seconds < 0) seconds = 0;
        passLength = std::max(passLength, seconds + frameDuration);
        return loopOffset + seconds;
    }

    void Convert(Slot& slot) {
        // Writing from the last row up with a negative stride stores the picture bottom row first.
        const int stride = width * 4;
        std::uint8_t* rows[4] = {slot.pixels.data() + static_cast<std::size_t>(height - 1) * stride, nullptr, nullptr,
                                 nullptr};
        const int strides[4] = {-stride, 0, 0, 0};
        if (frame->width != codec->width || frame->height != codec->height ||
            frame->format != static_cast<int>(codec->pix_fmt)) {
            scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                          width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        }
        if (scaler != nullptr) sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, rows, strides);
    }

    void Run() {
        std::string why;
        for (;;) {
            std::uint64_t index = 0;
            {
                std::unique_lock guard(lock);
                space.wait(guard, [this] { return stop || produced - consumed < kRingFrames; });
                if (stop) return;
                index = produced;
            }
            if (Decode(why) == Step::Error) {
                const std::lock_guard guard(lock);
                failed = true;
                problem = why;
                return;
            }
            Slot& slot = ring[index % kRingFrames];
            slot.time = FrameTime();
            Convert(slot);
            ++framesThisPass;
            ++decodedInPass;
            av_frame_unref(frame);
            const std::lock_guard guard(lock);
            ++produced;
        }
    }
};

// Closed decoders of this thread. The list is made with room for all, so keeping one never
// allocates; those still kept when the thread ends stop their workers then.
struct VideoDecoder::Kept {
    std::vector<VideoDecoder*> decoders;
    Kept() { decoders.reserve(kKeptDecoders); }
    ~Kept() {
        for (VideoDecoder* decoder : decoders) delete decoder;
        Gone() = true;
    }
    // Set once the list has gone: a decoder closed after that (by a static's destructor) is deleted.
    static bool& Gone() {
        thread_local bool gone = false;
        return gone;
    }
    static Kept& OfThread() {
        thread_local Kept kept;
        return kept;
    }
    // One that last played `path`, else the one closed last; nullptr when none is kept.
    VideoDecoder* Take(const std::string& path) {
        if (decoders.empty()) return nullptr;
        auto it = std::find_if(decoders.begin(), decoders.end(), [&](VideoDecoder* d) { return d->_impl->path == path; });
        if (it == decoders.end()) it = decoders.end() - 1;
        VideoDecoder* decoder = *it;
        decoders.erase(it);
        return decoder;
    }
};

VideoDecoder::VideoDecoder() : _impl(std::make_unique<Impl>()) {}

VideoDecoder::~VideoDecoder() = default;

void VideoDecoder::Closer::operator()(VideoDecoder* decoder) const {
    Impl& d = *decoder->_impl;
    d.StopPlaying();
    d.CloseFile();
    if (Kept::Gone()) {
        delete decoder;
        return;
    }
    Kept& kept = Kept::OfThread();
    if (kept.decoders.size() >= kKeptDecoders) {
        delete kept.decoders.front();
        kept.decoders.erase(kept.decoders.begin());
    }
    kept.decoders.push_back(decoder);
}

VideoDecoder::Pointer VideoDecoder::Open(const std::string& path, std::string& problem, int width, int height) {
    QuietFfmpeg();
    VideoDecoder* decoder = Kept::Gone() ? nullptr : Kept::OfThread().Take(path);
    Pointer opened(decoder != nullptr ? decoder : new VideoDecoder());
    Impl& d = *opened->_impl;
    if (!d.OpenFile(path, width, height, problem)) return nullptr;  // closed and kept again
    d.StartPlaying();
    return opened;
}

std::size_t VideoDecoder::KeptCount() { return Kept::Gone() ? 0 : Kept::OfThread().decoders.size(); }

int VideoDecoder::Width() const { return _impl->width; }
int VideoDecoder::Height() const { return _impl->height; }

const VideoFrameView* VideoDecoder::FrameAt(double seconds) {
    Impl& d = *_impl;
    bool advanced = false;
    {
        const std::lock_guard guard(d.lock);
        if (d.failed || d.produced == d.consumed) return nullptr;
        while (d.produced - d.consumed >= 2 && d.ring[(d.consumed + 1) % kRingFrames].time <= seconds) {
            ++d.consumed;
            advanced = true;
        }
    }
    if (advanced) d.space.notify_one();
    const Slot& front = d.ring[d.consumed % kRingFrames];
    d.view = {front.pixels.data(), d.width, d.height, front.time, d.consumed + 1};
    return &d.view;
}

bool VideoDecoder::Failed() const {
    const std::lock_guard guard(_impl->lock);
    return _impl->failed;
}

std::string VideoDecoder::Problem() const {
    const std::lock_guard guard(_impl->lock);
    return _impl->problem;
}

std::uint64_t VideoDecoder::DecodedFrames() const {
    const std::lock_guard guard(_impl->lock);
    return _impl->produced;
}

}  // namespace engine
