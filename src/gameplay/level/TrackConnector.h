#pragma once
// On a connector template: a straight piece entered at its left edge (-x) and left at its
// right edge (+x).
#include "engine/core/Component.h"
#include "gameplay/level/ConnectionIndex.h"

namespace engine {
class ComponentRegistry;
}

class TrackConnector final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    ConnectionIndex LeftEdgeConnectionIndex() const { return _leftEdgeConnectionIndex; }
    ConnectionIndex RightEdgeConnectionIndex() const { return _rightEdgeConnectionIndex; }

    ConnectionIndex _leftEdgeConnectionIndex = ConnectionIndex::Index0;
    ConnectionIndex _rightEdgeConnectionIndex = ConnectionIndex::Index0;
};
