#pragma once
// Confetti and fireworks over a screen, drawn with the UI: a fixed pool of small images made
// when the component is created and moved each frame, so a burst allocates nothing.
//
// Animation events on the object call them by name: `Confetti()` shoots two cannons of paper
// up from the bottom corners (with the confetti cue); `Fireworks()` sets off a few bursts of
// sparks high on the screen, one firework cue each, but only while `_fireworksGate` (the new
// best badge) is active, so fireworks mean a new best. The pieces live under `_container`
// (this object when empty), so the template decides what they are drawn over and under.
// Every burst draws from its own seeded sequence: a screenshot of it is the same every run.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
class Image;
class RectTransform;
}  // namespace engine

class Celebration final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    Celebration();
    ~Celebration() override;

    void Confetti();
    void Fireworks();
    // Pieces in flight now.
    int LivePieces() const;

    engine::Handle<engine::RectTransform> _container;
    engine::Handle<engine::Object> _fireworksGate;
    std::int32_t _pieceCount = 140;  // paper; the sparks have a pool of their own
    std::vector<engine::Color> _colors;
    std::string _confettiSprite;  // empty: plain paper rectangles
    std::string _sparkSprite;
    std::int32_t _seed = 7;

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    struct Piece {
        engine::Handle<engine::RectTransform> rect;
        engine::Handle<engine::Image> image;
        engine::Vec2 position, velocity, size;
        float age = 0, life = 0, spin = 0, spinRate = 0, drag = 0, gravity = 0;
        bool spark = false;
    };
    struct Buffers {
        std::vector<Piece> pieces;
    };
    struct PendingBurst {
        float delay = -1;  // below 0: none
        engine::Vec2 at;
        std::int32_t cue = 0;
    };

    float Random();  // [0, 1) from the current burst's sequence
    Piece* FreePiece(bool spark);
    engine::Color RandomColour();
    void Launch(Piece& piece, engine::Vec2 at, engine::Vec2 velocity, float life, engine::Color colour);
    void Burst(engine::Vec2 at, std::int32_t cue);
    engine::Vec2 Extent() const;  // half the container's size, canvas units

    std::vector<Piece> _pieces;
    PendingBurst _pending[4];
    std::uint32_t _random = 1;
};
