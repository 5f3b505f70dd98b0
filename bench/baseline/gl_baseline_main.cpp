// The yardstick on its own: gl_baseline WIDTH HEIGHT DRAWS TRIANGLES [FRAMES] draws that many
// triangles in that many draws per frame off-screen and prints the frame time's p50 and p90.
// BM_FrameVsBaseline runs the same drawing next to the game's level, frame for frame.
#include "../GlBaseline.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT DRAWS TRIANGLES [FRAMES]\n", argv[0]);
        return 2;
    }
    const int frames = argc > 5 ? std::atoi(argv[5]) : 600;
    auto baseline = bench::GlBaseline::Create(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]),
                                              static_cast<std::size_t>(std::atoll(argv[4])));
    if (!baseline) {
        std::fprintf(stderr, "no GL 3.3 core context from SDL's off-screen driver\n");
        return 1;
    }
    for (int i = 0; i < 10; ++i) baseline->DrawFrame();
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames > 0 ? frames : 1));
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        baseline->DrawFrame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&ms](double q) { return ms.empty() ? 0.0 : ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; };
    std::printf("%s x %s, %d draws, %zu triangles: p50 %.3f ms, p90 %.3f ms\n", argv[1], argv[2], baseline->Draws(),
                baseline->Triangles(), at(0.5), at(0.9));
    return 0;
}
