#pragma once
// Paint that stays on the ground for the rest of the level: stamps accumulate in a render
// texture laid over a rectangle of the world's xz plane, which the ground material samples
// (PaintedGround shader: "_PaintTex", "_PaintRect"). Stamps queue and are drawn at the start
// of the next Render (or on Flush); the texture is never cleared in between.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <array>
#include <cstddef>
#include <memory>

namespace engine {

class Material;
class Renderer;
class RenderTexture;

struct PaintCanvasConfig {
    float minX = -50;   // world x of the canvas's low corner
    float minZ = -50;   // world z of the canvas's low corner
    float width = 100;  // world units along x
    float depth = 100;  // world units along z
    int resolution = 1024;
};

class PaintCanvas {
public:
    // nullptr (and a log line) when the render texture cannot be made.
    static std::unique_ptr<PaintCanvas> Create(Renderer& renderer, const PaintCanvasConfig& config = {});
    ~PaintCanvas();
    PaintCanvas(const PaintCanvas&) = delete;
    PaintCanvas& operator=(const PaintCanvas&) = delete;

    // A splat of `colour` of `radius` world units centred at worldPos (its y is ignored).
    void Stamp(Vec3 worldPos, float radius, Color colour);
    // Wipes every stamp, drawn and pending.
    void Clear();
    void Flush();

    TextureId Texture() const;
    const RenderTexture& Target() const { return *_target; }
    const PaintCanvasConfig& Config() const { return _config; }
    std::size_t PendingStamps() const { return _pendingCount; }
    // Points a PaintedGround material at this canvas.
    void BindTo(Material& ground) const;

    // The renderer is going away before this canvas; stamps are dropped from then on.
    void DetachRenderer() { _renderer = nullptr; }

private:
    struct PendingStamp {
        float u, v, radiusU, radiusV;
        Color colour;
        float seed;
    };
    static constexpr std::size_t kCapacity = 256;

    PaintCanvas(Renderer& renderer, const PaintCanvasConfig& config, std::unique_ptr<RenderTexture> target);

    Renderer* _renderer;
    PaintCanvasConfig _config;
    std::unique_ptr<RenderTexture> _target;
    std::unique_ptr<Material> _splat;
    std::array<PendingStamp, kCapacity> _pending{};
    std::size_t _pendingCount = 0;
    std::uint32_t _stampSerial = 0;
};

}  // namespace engine
