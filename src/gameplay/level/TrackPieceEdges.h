#pragma once
// Reads the edge labels of module and connector templates from their files, without
// instantiating them. A file that cannot be read, or whose root has no such component or a
// label outside 0..2, is left out with one log line naming the file.
#include "engine/core/Templates.h"
#include "gameplay/level/TrackLayout.h"

#include <optional>
#include <span>
#include <vector>

std::optional<ModuleEdges> ReadModuleEdges(engine::TemplateLibrary& templates, const engine::TemplateRef& ref,
                                           std::int32_t templateIndex);
std::optional<ConnectorEdges> ReadConnectorEdges(engine::TemplateLibrary& templates, const engine::TemplateRef& ref,
                                                 std::int32_t templateIndex);
