// Counts the libc allocations (all threads, FFmpeg's included) while a clip plays after a warm-up.
#include "engine/video/VideoDecoder.h"
#include <dlfcn.h>
#include <atomic>
#include <cstdio>
#include <thread>
#include <chrono>
int main(int argc, char** argv) {
    auto* count = static_cast<std::atomic<long>*>(dlsym(RTLD_DEFAULT, "xp_count"));
    std::string problem;
    auto d = engine::VideoDecoder::Open(argv[1], problem);
    if (!d || !count) return 1;
    double t = 0;
    auto run = [&](int frames) { for (int i = 0; i < frames; ++i) { t += 1.0/60; d->FrameAt(t); std::this_thread::sleep_for(std::chrono::milliseconds(2)); } };
    run(400);  // warm-up: more than a loop of the clip
    const long before = count->load();
    const auto decodedBefore = d->DecodedFrames();
    run(600);
    std::printf("%ld mallocs over %llu decoded frames\n", count->load() - before, (unsigned long long)(d->DecodedFrames() - decodedBefore));
}
