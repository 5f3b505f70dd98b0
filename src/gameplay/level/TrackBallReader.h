#pragma once
// Reads the ball layout of track templates from a scratch copy built under an inactive
// object (so none of its components start) and destroyed at once; one read per template.
#include "gameplay/level/TrackBalls.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

class TrackBallReader final : public TrackBallSource {
public:
    explicit TrackBallReader(engine::Engine& engine) : _engine(&engine) {}

    // A template that cannot be instantiated is logged once, naming its file, by the
    // template library; it stays unreadable for this reader.
    const TrackBalls* Find(const engine::TemplateRef& track) override;
    // Whether `track` was tried and could not be instantiated.
    bool Failed(const engine::TemplateRef& track) const;

private:
    engine::Engine* _engine;
    std::map<std::string, std::optional<TrackBalls>, std::less<>> _tracks;
};
