/*
 * Registers the module component and its bottom and right edge labels under the names that
 * TrackPieceEdges looks for in template files.
 */
#include "gameplay/level/TrackModuleConnector.h"

#include "engine/core/Templates.h"

void TrackModuleConnector::Register(engine::ComponentRegistry& registry) {
    registry.Register<TrackModuleConnector>("TrackModuleConnector")
        .Field("_bottomEdgeConnectionIndex", &TrackModuleConnector::_bottomEdgeConnectionIndex)
        .Field("_rightEdgeConnectionIndex", &TrackModuleConnector::_rightEdgeConnectionIndex);
}
