#pragma once
// On a track module template: a square tile entered through its bottom edge (-z when
// unrotated) and left through its right edge (+x).
#include "engine/core/Component.h"
#include "gameplay/level/ConnectionIndex.h"

namespace engine {
class ComponentRegistry;
}

class TrackModuleConnector final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    ConnectionIndex BottomEdgeConnectionIndex() const { return _bottomEdgeConnectionIndex; }
    ConnectionIndex RightEdgeConnectionIndex() const { return _rightEdgeConnectionIndex; }

    ConnectionIndex _bottomEdgeConnectionIndex = ConnectionIndex::Index0;
    ConnectionIndex _rightEdgeConnectionIndex = ConnectionIndex::Index0;
};
