/*
 * Screens JSON text before parsing, using one forward scan that keeps only a depth count and a
 * string flag. JsonLimitProblem checks the size first, which bounds the work of the scans after
 * it, and returns the first problem found.
 */
#include "engine/core/BoundedJson.h"

#include <fmt/format.h>

namespace engine {

// Brackets are counted without matching their kinds: [{"a":"]"}] gives 2, as the quoted bracket is
// skipped.
int JsonNestingDepth(std::string_view text, int stopAbove) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > stopAbove) return deepest;
                }
                break;
            case ']':
            case '}':
                // A stray closing bracket must not take the depth below zero, or it would hide a
                // level opened later: "]][" still gives 1.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

std::string JsonLimitProblem(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) return fmt::format("larger than {} bytes", limits.maxBytes);
    // The parser reads a NUL byte as the end of the text and would drop the rest without a word.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        return fmt::format("a NUL byte at offset {}", nul);
    if (JsonNestingDepth(text, limits.maxDepth) > limits.maxDepth)
        return fmt::format("nested deeper than {} levels", limits.maxDepth);
    return {};
}

std::string_view WithoutJsonExceptionTag(std::string_view what) {
    if (what.starts_with("[json.exception.")) {
        if (const std::size_t end = what.find("] "); end != std::string_view::npos) return what.substr(end + 2);
    }
    return what;
}

}  // namespace engine
