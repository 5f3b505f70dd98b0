#pragma once
// Components whose properties animation clips may key. A channel is a property name,
// optionally with a component suffix: "alpha", "anchoredPosition.x", "color.a".
#include <string_view>

namespace engine {

class Animatable {
public:
    virtual ~Animatable() = default;
    // Sets one keyed channel; false when the component has no such channel.
    virtual bool SetAnimatedChannel(std::string_view channel, float value) = 0;
};

}  // namespace engine
