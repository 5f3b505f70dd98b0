#pragma once
// Pointer, touches and keys for one frame, fed from SDL events or from a script (tests,
// the autopilot) through the same queue, so both drive the game exactly like a player.
//
// Frames: events queue up as they arrive; BeginFrame (the engine's frame-start hook, see
// AttachTo) applies them in order. Edges (…Down, …Up, Began, Ended) hold for that one
// frame. A second change of the same thing within a frame (a tap pressed and released
// between two frames) waits for the next frame, so every edge is seen once.
//
// The primary pointer is mouse button 0 or the first finger down. Positions are pixels
// with the origin at the bottom-left of the window.
//
// Horizontal axis: -1..1 from Left/A and Right/D. HorizontalAxisRaw is the keys as they
// are; HorizontalAxis moves towards them at 3 units/s (back to 0 at 3 units/s, and snaps
// through 0 when reversed), so a tap steers gently and a hold steers fully.
//
// Reaching it: the application owns one Input per engine; AttachTo makes it the engine's
// (Engine::Input()).
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/input/InputTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

union SDL_Event;

namespace engine {

class Engine;

class Input {
public:
    static constexpr std::size_t kMaxTouches = 10;
    static constexpr std::size_t kQueueCapacity = 256;
    static constexpr float kAxisSensitivity = 3.0f;  // units per second towards the keys
    static constexpr float kAxisGravity = 3.0f;      // units per second back to rest

    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Becomes the engine's input and registers BeginFrame as a frame-start hook of the engine
    // (safe whichever of the two goes first).
    // Feed the frame's SDL events before it runs or after; those after wait a frame.
    void AttachTo(Engine& engine);
    // Applies the queued events; `deltaSeconds` advances the smoothed axis.
    void BeginFrame(float deltaSeconds);

    // Window size in pixels, for flipping SDL's top-left origin and scaling touch positions.
    void SetScreenSize(int width, int height);
    Vec2 ScreenSize() const { return _screen; }
    // Queues what the event means for input; returns whether it was an input event.
    bool HandleSdlEvent(const SDL_Event& event);

    // --- the script: positions in pixels, origin at the bottom-left
    void ScriptPointerDown(Vec2 position);
    void ScriptPointerMove(Vec2 position);
    void ScriptPointerUp();
    void ScriptKey(Key key, bool down);
    void ScriptTouch(std::int64_t fingerId, TouchPhase phase, Vec2 position);

    // --- reads for this frame
    bool GetPointerDown() const { return _pointerDown; }
    bool GetPointer() const { return _pointerHeld; }
    bool GetPointerUp() const { return _pointerUp; }
    Vec2 PointerPosition() const { return _pointerPosition; }

    std::size_t TouchCount() const { return _touchCount; }
    std::span<const Touch> Touches() const { return {_touches.data(), _touchCount}; }

    bool GetKey(Key key) const { return _keys[Index(key)].held; }
    bool GetKeyDown(Key key) const { return _keys[Index(key)].down; }
    bool GetKeyUp(Key key) const { return _keys[Index(key)].up; }
    // Escape or the Android back button went down this frame.
    bool GetBackDown() const { return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back); }

    float HorizontalAxis() const { return _axis; }
    float HorizontalAxisRaw() const;

private:
    enum class EventKind : std::uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, TouchBegan, TouchMoved,
                                          TouchEnded, TouchCanceled };
    struct Event {
        EventKind kind;
        Key key;
        std::int64_t finger;
        Vec2 position;
        bool hasPosition = true;  // a scripted release happens where the pointer is by then
    };
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    // Things an event changes; each may change once per frame.
    enum class Channel : std::uint8_t { Pointer, Key, Touch };

    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    void Queue(const Event& event);
    void ClearEdges();
    bool Apply(const Event& event);  // false: that thing already changed this frame
    bool ApplyTouch(const Event& event);
    Touch* FindTouch(std::int64_t finger);
    void UpdateAxis(float deltaSeconds);

    std::array<Event, kQueueCapacity> _queue{};
    std::size_t _queued = 0;
    bool _overflowLogged = false;

    bool _pointerDown = false, _pointerHeld = false, _pointerUp = false;
    bool _pointerChanged = false;
    Vec2 _pointerPosition{};
    std::int64_t _pointerFinger = -1;  // the finger acting as the pointer, or -1

    std::array<Touch, kMaxTouches> _touches{};
    std::array<bool, kMaxTouches> _touchChanged{};
    std::size_t _touchCount = 0;

    std::array<KeyState, static_cast<std::size_t>(Key::Count)> _keys{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> _keyChanged{};
    float _axis = 0;

    Vec2 _screen{0, 0};
    std::shared_ptr<Input*> _alive;  // the engine's hook holds it weakly
    Handle<Engine> _engine;          // the one attached to, if any
};

}  // namespace engine
