#pragma once
// The template form of one LevelManager::ExperimentTracks record (templates read no arrays
// of records): a group identifier and the authored tracks that group plays instead.
#include "engine/core/Component.h"
#include "engine/core/Templates.h"

#include <string>
#include <vector>

class ExperimentTrackSet final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    std::string ExperimentGroupID;
    std::vector<engine::TemplateRef> FullTracks;
};
