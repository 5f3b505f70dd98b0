#pragma once
// Plays a level through the player's own input: once the car is armed it taps to start the
// motor, then each frame aims at the ball line ahead and holds the left or the right half
// of the screen, or lets go to drive straight. Below full skill it drives as a person does:
// it reacts late, its aim wanders, it lets an error grow before correcting it and now and then
// holds a press too long. Deterministic: the same level, seed and frames give the same presses.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "gameplay/autopilot/BallPath.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Input;
}
class DriveSystem;
class PaintBall;

class Autopilot {
public:
    struct Settings {
        float lookAhead = 1.1f;        // metres to the aim point
        float deadbandDegrees = 5.0f;  // within this the car goes straight
        float yawLead = 0.2f;          // seconds of the current spin counted ahead (the turn lags)
        float ballReach = 2.2f;        // an unburst ball this close ahead on the line is aimed at
        float ballPassed = 0.35f;      // closer than this it is as good as burst
        float turnRate = 3.0f;         // rad/s the car spins at full lock
        float minSpeed = 1.0f;         // m/s assumed for the turning circle when slower
        float reachMargin = 0.9f;      // a point this share of the radius from the circle's centre counts
        float stuckSpeed = 0.3f;       // m/s; slower than this for stuckFrames the car is caught
        int stuckFrames = 45;
        int recoverFrames = 60;        // frames of full lock that swing the nose off what holds it

        // 1 is a perfect driver; towards 0 each of the following grows to its full size.
        float skill = 1.0f;
        float reactionSeconds = 0.25f;  // a decision reaches the finger this much later
        float aimNoiseDegrees = 14.0f;  // the aim wanders by about this much
        float lateDegrees = 10.0f;      // added to the deadband: the error grows before a correction
        float lapsesPerSecond = 0.6f;   // moments the press is kept as it is, for 0.15 to 0.45 s
        float focusAfterSeconds = 5.0f; // this long without a burst, it drives perfectly until the next
    };
    enum class Hold { None, Left, Right };

    Autopilot() = default;
    explicit Autopilot(const Settings& settings) : _settings(settings) {}

    // Chains the level's balls (every one, burst or not) from the car's start; `seed` (the
    // level number) fixes the human mistakes below full skill.
    void Plan(const std::vector<engine::Handle<PaintBall>>& balls, const DriveSystem& car, std::uint32_t seed = 0);
    // Decides this frame's steering and scripts it; it takes effect at the next frame.
    void Update(const DriveSystem& car, engine::Input& input);
    // Lets go of the screen.
    void Release(engine::Input& input);

    Hold Holding() const { return _held; }
    const Settings& GetSettings() const { return _settings; }

private:
    struct Pose {
        engine::Vec3 position;
        engine::Vec3 right;  // flat, unit
        float speed = 0;
    };
    Hold Decide(const DriveSystem& car);
    // Whether the car can turn onto `point` without first driving away from it.
    bool Reachable(engine::Vec3 point, const Pose& pose) const;
    // The next reachable unburst ball on the line within reach, else the line's look-ahead point.
    engine::Vec3 AimPoint(const Pose& pose);
    void Apply(Hold want, engine::Input& input);
    // What a person would press now, given the perfect decision of this frame.
    Hold Humanise(Hold want, double now, float deltaTime);
    float Unit();  // uniform in [0, 1), from the level's seed
    float Clumsiness() const;
    void WatchProgress(double now);

    Settings _settings;
    BallPath _path;
    std::vector<engine::Handle<PaintBall>> _balls;
    std::vector<engine::Vec3> _positions;
    Hold _held = Hold::None;
    Hold _lastTurn = Hold::Right;
    int _slowFrames = 0;
    int _recoverLeft = 0;

    // The human side: the decisions of the last moments, the wander of the aim, a lapse.
    struct Decision {
        double time = 0;
        Hold hold = Hold::None;
    };
    static constexpr std::size_t kHistory = 64;
    std::array<Decision, kHistory> _history{};
    std::size_t _historyCount = 0;  // entries written; the newest is at (count - 1) % kHistory
    std::uint64_t _random = 0;
    float _aimWander = 0;       // radians
    double _lapseUntil = -1;
    Hold _humanHold = Hold::None;
    std::int32_t _burstSeen = -1;
    double _progressAt = -1;
    bool _focused = false;
};
