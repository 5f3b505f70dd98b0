/*
 * Registers the connector component and its two edge labels under the names that TrackPieceEdges
 * looks for in template files.
 */
#include "gameplay/level/TrackConnector.h"

#include "engine/core/Templates.h"

void TrackConnector::Register(engine::ComponentRegistry& registry) {
    registry.Register<TrackConnector>("TrackConnector")
        .Field("_leftEdgeConnectionIndex", &TrackConnector::_leftEdgeConnectionIndex)
        .Field("_rightEdgeConnectionIndex", &TrackConnector::_rightEdgeConnectionIndex);
}
