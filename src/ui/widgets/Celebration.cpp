/*
 * Flies a fixed pool of UI images as paper and sparks. OnCreate builds the pool; Confetti launches
 * paper at once, while Fireworks only fills timed slots, which OnFrame counts down and turns into
 * bursts. A piece is free while its life is 0 and in flight until its age reaches its life, so no
 * separate list of flying pieces is kept. Both effects restart the one random sequence they share,
 * so adding or moving a Random call changes the look of what follows.
 */
#include "ui/widgets/Celebration.h"

#include "audio/cues/AudioHelper.h"
#include "engine/core/SpareBuffers.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265f;
// Also sizes the pool: 26 for each of the 4 pending slots makes 104 sparks.
constexpr int kSparks = 26;  // per firework
constexpr engine::Color kDefaultColors[] = {
    {1.0f, 0.78f, 0.16f, 1}, {0.25f, 0.72f, 1.0f, 1}, {0.38f, 0.86f, 0.36f, 1},
    {1.0f, 0.36f, 0.32f, 1}, {0.95f, 0.25f, 0.6f, 1},  {1, 1, 1, 1},
};
}  // namespace

void Celebration::Register(engine::ComponentRegistry& registry) {
    registry.Register<Celebration>("Celebration")
        .Field("_container", &Celebration::_container)
        .Field("_fireworksGate", &Celebration::_fireworksGate)
        .Field("_pieceCount", &Celebration::_pieceCount)
        .Field("_colors", &Celebration::_colors)
        .Field("_confettiSprite", &Celebration::_confettiSprite)
        .Field("_sparkSprite", &Celebration::_sparkSprite)
        .Field("_seed", &Celebration::_seed)
        .Method("Confetti", &Celebration::Confetti)
        .Method("Fireworks", &Celebration::Fireworks);
}

// The pieces' list is that of the last celebration: a win screen comes with every level.
Celebration::Celebration() { _pieces = std::move(engine::SpareBuffers<Buffers>::Take().pieces); }

Celebration::~Celebration() {
    // Clearing drops the handles to this object's images but keeps the vector's capacity, which is
    // what the next celebration gains.
    _pieces.clear();
    engine::SpareBuffers<Buffers>::Keep({std::move(_pieces)});
}

void Celebration::OnCreate() {
    engine::RectTransform* container = _container.Get();
    engine::Object& parent = container ? container->GetObject() : GetObject();
    // Paper first, then the sparks of every burst at once; each keeps its sprite for good.
    const int paper = std::clamp<std::int32_t>(_pieceCount, 0, 1000);
    // With the default 140 papers this makes 244 pieces. The list arrives empty, so each new piece
    // starts with life 0, which means free; a negative count gives no paper.
    _pieces.resize(static_cast<std::size_t>(paper + kSparks * static_cast<int>(std::size(_pending))));
    for (std::size_t i = 0; i < _pieces.size(); ++i) {
        Piece& piece = _pieces[i];
        piece.spark = static_cast<int>(i) >= paper;
        engine::Object& object = GetEngine().CreateObject(piece.spark ? "Spark" : "Paper", &parent);
        auto& rect = object.AddComponent<engine::RectTransform>();
        auto& image = object.AddComponent<engine::Image>();
        // Pieces fly over the screen and must not catch the pointer meant for controls beneath.
        image.SetRaycastTarget(false);
        image.SetSprite(piece.spark ? _sparkSprite : _confettiSprite);
        piece.rect = &rect;
        piece.image = &image;
        object.SetActive(false);
    }
}

float Celebration::Random() {
    // Unsigned arithmetic wraps, which the sequence relies on. The upper 24 bits are used because
    // a float holds them exactly: the largest result is 16777215/16777216, still below 1.
    _random = _random * 1664525u + 1013904223u;
    return static_cast<float>(_random >> 8) / 16777216.0f;
}

engine::Vec2 Celebration::Extent() const {
    const engine::RectTransform* container = _container.Get();
    if (!container) container = GetComponent<engine::RectTransform>();
    // With no rect to measure, a size of 1080 by 1920 is assumed, giving halves of 540 and 960.
    const engine::Vec2 size = container ? container->Size() : engine::Vec2{1080, 1920};
    return {size.x * 0.5f, size.y * 0.5f};
}

Celebration::Piece* Celebration::FreePiece(bool spark) {
    for (Piece& piece : _pieces)
        if (piece.life <= 0 && piece.spark == spark && piece.rect) return &piece;
    return nullptr;
}

engine::Color Celebration::RandomColour() {
    const std::size_t colours = _colors.empty() ? std::size(kDefaultColors) : _colors.size();
    // With six colours a draw of 0.5 gives index 3; the limit holds the index to the last colour.
    const auto index = std::min(static_cast<std::size_t>(Random() * static_cast<float>(colours)), colours - 1);
    return _colors.empty() ? kDefaultColors[index] : _colors[index];
}

// Sets every flight value anew, so a reused piece carries nothing over from its last flight. Its
// kind, spark or paper, stays as OnCreate made it.
void Celebration::Launch(Piece& piece, engine::Vec2 at, engine::Vec2 velocity, float life, engine::Color colour) {
    const bool spark = piece.spark;
    piece.position = at;
    piece.velocity = velocity;
    piece.age = 0;
    piece.life = life;
    piece.spin = Random() * 2 * kPi;
    // Radians per second: paper turns at 6 to 16 either way, sparks do not turn.
    piece.spinRate = (spark ? 0 : 6 + Random() * 10) * (Random() < 0.5f ? -1 : 1);
    piece.drag = spark ? 2.2f : 1.1f;
    piece.gravity = spark ? 380.0f : 1500.0f;
    piece.size = spark ? engine::Vec2{22, 22} : engine::Vec2{22 + Random() * 14, 34 + Random() * 18};
    engine::Image* image = piece.image.Get();
    image->SetColor(colour);
    engine::RectTransform* rect = piece.rect.Get();
    // Both anchors sit at the parent's centre, so positions are offsets from it, matching the half
    // sizes from Extent.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta(piece.size);
    rect->SetAnchoredPosition(at);
    rect->GetObject().SetActive(true);
}

void Celebration::Confetti() {
    // Restarting from the seed makes each call repeat the same sequence.
    _random = static_cast<std::uint32_t>(_seed) * 2654435761u + 1;
    AudioHelper::PlayWinScreenConfetti();
    const engine::Vec2 half = Extent();
    const int perSide = static_cast<int>(_pieces.size() / 2);
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        for (int i = 0; i < perSide; ++i) {
            Piece* piece = FreePiece(false);
            if (!piece) return;
            // Up and in from the bottom corner, a cone 36 degrees wide round 70 degrees.
            const float angle = (70.0f + (Random() - 0.5f) * 36.0f) * kPi / 180.0f;
            const float speed = 1300 + Random() * 1700;
            // The sign turns the shot inwards: from the left side (-1), 70 degrees at speed 2000
            // gives about 684 to the right and 1879 up.
            const engine::Vec2 velocity{-sign * std::cos(angle) * speed, std::sin(angle) * speed};
            // Starts 20 units beyond the side edge: in a 1080 by 1920 container at x = -560 or
            // 560, y = -528.
            Launch(*piece, {sign * (half.x + 20), -half.y * 0.55f}, velocity, 2.4f + Random() * 1.0f, RandomColour());
        }
    }
}

void Celebration::Fireworks() {
    const engine::Object* gate = _fireworksGate.Get();
    if (!gate || !gate->ActiveInHierarchy()) return;
    _random = static_cast<std::uint32_t>(_seed) * 2246822519u + 3;
    const engine::Vec2 half = Extent();
    // Fractions of the half size from the centre: {0.5, 0.7} in a 1080 by 1920 container is (270,
    // 672).
    const engine::Vec2 spots[] = {{-0.45f, 0.62f}, {0.5f, 0.7f}, {-0.1f, 0.8f}, {0.3f, 0.48f}};
    // Delays are 0, 0.35, 0.7 and 1.05 seconds. A delay of 0 still counts as pending, so the first
    // burst goes off in the next frame update that has time to subtract. Calling again overwrites
    // bursts still waiting.
    for (std::size_t i = 0; i < std::size(_pending); ++i)
        _pending[i] = {0.35f * static_cast<float>(i), {spots[i].x * half.x, spots[i].y * half.y},
                       static_cast<std::int32_t>(i)};
}

void Celebration::Burst(engine::Vec2 at, std::int32_t cue) {
    AudioHelper::PlayFirework(cue);
    const engine::Color colour = RandomColour();  // one colour a firework
    for (int i = 0; i < kSparks; ++i) {
        Piece* piece = FreePiece(true);
        if (!piece) return;
        // Sparks are spread evenly, about 13.8 degrees apart, each shifted by up to 0.4 of that
        // gap so the ring looks less regular.
        const float angle = (static_cast<float>(i) + Random() * 0.4f) * 2 * kPi / kSparks;
        const float speed = 480 + Random() * 160;
        Launch(*piece, at, {std::cos(angle) * speed, std::sin(angle) * speed}, 1.0f + Random() * 0.3f, colour);
    }
}

int Celebration::LivePieces() const {
    return static_cast<int>(std::count_if(_pieces.begin(), _pieces.end(), [](const Piece& p) { return p.life > 0; }));
}

void Celebration::OnFrame() {
    const float dt = GetEngine().GetTime().DeltaTime();
    // Bursts come before the movement below, so new sparks already move in the frame that launches
    // them.
    for (PendingBurst& pending : _pending) {
        if (pending.delay < 0) continue;
        pending.delay -= dt;
        // Dropping below 0 both fires the slot and empties it, so it bursts once.
        if (pending.delay < 0) Burst(pending.at, pending.cue);
    }
    for (Piece& piece : _pieces) {
        if (piece.life <= 0) continue;
        engine::RectTransform* rect = piece.rect.Get();
        engine::Image* image = piece.image.Get();
        if (!rect || !image) {
            piece.life = 0;
            continue;
        }
        piece.age += dt;
        if (piece.age >= piece.life) {
            // Zero life returns the piece to FreePiece.
            piece.life = 0;
            rect->GetObject().SetActive(false);
            continue;
        }
        // The exponential makes the drag independent of frame rate: two half steps multiply to one
        // whole. By drag alone, paper keeps about a third of its speed after a second, a spark
        // about a ninth.
        const float keep = std::exp(-piece.drag * dt);
        piece.velocity = {piece.velocity.x * keep, piece.velocity.y * keep - piece.gravity * dt};
        // Gravity and drag alone would let paper approach 1500 / 1.1, about 1364 units a second.
        if (!piece.spark) piece.velocity.y = std::max(piece.velocity.y, -420.0f);  // paper flutters down
        piece.position = {piece.position.x + piece.velocity.x * dt, piece.position.y + piece.velocity.y * dt};
        piece.spin += piece.spinRate * dt;
        rect->SetAnchoredPosition(piece.position);
        const float left = piece.life - piece.age;
        engine::Transform& transform = rect->GetTransform();
        if (piece.spark) {
            // Full size until about 77% of the life is left, then shrinking: at half life the
            // scale is 0.65.
            const float s = std::clamp(left / piece.life * 1.3f, 0.0f, 1.0f);
            transform.SetLocalScale({s, s, 1});
        } else {
            // A turning paper shows its edge: its width follows the cosine of the turn.
            transform.SetLocalScale({0.25f + 0.75f * std::abs(std::cos(piece.spin)), 1, 1});
            // Degrees from a spin in radians, so the tilt is slower than the flip: one full turn
            // of the cosine tilts the paper by about 145 degrees.
            transform.SetLocalRotation(engine::Quat::Euler({0, 0, piece.spin * 23.0f}));
        }
        engine::Color colour = image->GetColor();
        // Fades over the last 0.4 seconds: 0.1 left gives 0.25. This replaces the alpha, so one
        // set in _colors does not last past the launch.
        colour.a = std::clamp(left / 0.4f, 0.0f, 1.0f);
        image->SetColor(colour);
    }
}
