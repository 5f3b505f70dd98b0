/*
 * Binds the template field names of an experiment's group and tracks to the members that
 * LevelManager copies on creation.
 */
#include "gameplay/level/ExperimentTrackSet.h"

void ExperimentTrackSet::Register(engine::ComponentRegistry& registry) {
    registry.Register<ExperimentTrackSet>("ExperimentTrackSet")
        .Field("ExperimentGroupID", &ExperimentTrackSet::ExperimentGroupID)
        .Field("FullTracks", &ExperimentTrackSet::FullTracks);
}
