#pragma once
// The yardstick for the game's frame: a minimal SDL2 + OpenGL program that draws a given
// number of triangles in a given number of draws (a grid of lit tiles covering the window
// once, depth-tested), clears and waits for the frame. No engine code: its own window,
// context and function table, so it costs only what drawing costs.
#include <cstddef>
#include <memory>

namespace bench {

class GlBaseline {
public:
    // nullptr when SDL's off-screen driver gives no GL 3.3 core context.
    static std::unique_ptr<GlBaseline> Create(int width, int height, int draws, std::size_t triangles);
    ~GlBaseline();
    GlBaseline(const GlBaseline&) = delete;
    GlBaseline& operator=(const GlBaseline&) = delete;

    // Makes its context current (the game's may be current), draws one frame, waits for it.
    void DrawFrame();
    int Draws() const;
    std::size_t Triangles() const;

    struct State;

private:
    explicit GlBaseline(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
};

}  // namespace bench
