#pragma once
// Draws the UI over the 3D frame: every enabled root canvas's draw list, back to front, as
// straight-alpha quads in window pixels. The quads of a frame go into one dynamic vertex
// buffer, drawn in batches that share a texture and a clip rectangle (the scissor). Storage
// is reserved and only grows, so a UI that does not grow allocates nothing per frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Canvas;
class Engine;
class GraphicsContext;
class Shader;
class UiDrawList;
class UiTextureCache;

struct UiPassSettings {
    std::size_t reservedQuads = 4096;
    std::size_t reservedBatches = 256;
};

struct UiPassStats {
    std::size_t quads = 0;
    int drawCalls = 0;
};

class UiPass {
public:
    // nullptr (and one log line with the driver's message) when the shader does not build.
    // Sprites are read from under `assetRoot`. The pass must go before the context.
    static std::unique_ptr<UiPass> Create(GraphicsContext& context, std::string assetRoot, UiPassSettings settings = {});
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // Lays out and draws the engine's root canvases into the window's framebuffer.
    void Draw(const Engine& engine);
    // Draws the given lists in order (for tests and tools).
    void Draw(std::span<const UiDrawList* const> lists);

    const UiPassStats& LastFrame() const { return _stats; }
    std::size_t TextureCount() const;

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    struct Batch {
        std::uint32_t texture = 0;
        bool alphaOnly = false;
        int clip[4] = {0, 0, 0, 0};  // x, y, width, height in pixels
        std::size_t firstQuad = 0;
        std::size_t quadCount = 0;
    };

    UiPass(GraphicsContext& context, std::string assetRoot, UiPassSettings settings);
    bool Init();
    void Append(const UiDrawList& list);
    bool Reserve(std::size_t quads);
    void Submit();

    GraphicsContext* _context;
    UiPassSettings _settings;
    std::unique_ptr<Shader> _shader;
    std::unique_ptr<UiTextureCache> _textures;
    int _screenSizeLocation = -1;
    int _alphaOnlyLocation = -1;
    std::uint32_t _vao = 0, _vbo = 0, _ibo = 0;
    std::size_t _capacity = 0;  // quads the GPU buffers hold
    std::vector<Vertex> _vertices;
    std::vector<Batch> _batches;
    std::vector<Canvas*> _canvases;
    std::vector<const UiDrawList*> _lists;
    UiPassStats _stats;
};

}  // namespace engine
