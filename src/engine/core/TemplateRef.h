#pragma once
#include <string>

namespace engine {

// A reference to another template, set from "asset:..." (instantiated on demand).
struct TemplateRef {
    std::string path;
    bool Empty() const { return path.empty(); }
};

}  // namespace engine
