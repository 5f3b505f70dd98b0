#pragma once
// A virtual joystick whose centre follows the finger: the first touch's movement beyond a
// dead zone sets a four-way direction, then the centre jumps to the finger, so the next
// direction needs a fresh movement. The direction is polled and outlives the touch.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {
class ComponentRegistry;
}

namespace Vantorel {

class AnalogueStick final : public engine::Component {
public:
    // Not the swipe's order.
    enum class eDirection : std::int32_t { eUp = 0, eLeft = 1, eDown = 2, eRight = 3 };

    static constexpr std::int32_t kDeadZone = 500;  // squared pixels (about 22.4 pixels)

    static void Register(engine::ComponentRegistry& registry);

    eDirection Direction() const { return _direction; }
    bool IsTouching() const { return _isTouching; }
    engine::Vec3 OriginLocation() const { return _originLocation; }
    engine::Vec3 CurrentLocation() const { return _currentLocation; }
    // While touching, the centre jumps to the finger.
    void Recentre();

protected:
    void OnFrame() override;

private:
    void Move(engine::Vec3 position);

    eDirection _direction = eDirection::eUp;
    bool _isTouching = false;
    engine::Vec3 _originLocation{};
    engine::Vec3 _currentLocation{};
    bool _hasMoved = false;
};

}  // namespace Vantorel
