/*
 * Splits the text of a JSON object into its top-level members without parsing it as a whole, and
 * joins the notes on what a record had to repair. The scan moves one index forward through key,
 * colon, value and comma, with helpers that return the next position or npos. At the first spot it
 * cannot follow it stops, keeps the members found so far and puts the reason in `stop`.
 */
#include "data/RecordJson.h"

namespace Vantorel::RecordJson {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t SkipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    return at;
}

// The end of the string literal that starts at `at` (one past its closing quote), or npos.
std::size_t StringEnd(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        // Skipping the character after a backslash keeps an escaped quote from ending the string.
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

// Where the member value starting at `at` ends: the ',' or '}' that follows it outside any
// string or nesting, or npos when the text ends first.
std::size_t ValueEnd(std::string_view text, std::size_t at) {
    int depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            i = StringEnd(text, i);
            if (i == std::string_view::npos) return i;
            // StringEnd points one past the closing quote, so step back to let the loop's ++i land
            // there.
            --i;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            // Bracket kinds are not matched against each other: "[}" passes as balanced here and
            // is refused when ReadValue parses the member.
            if (depth == 0) return c == '}' ? i : std::string_view::npos;
            --depth;
        } else if (c == ',' && depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string After(const std::vector<MemberTexts::Member>& members) {
    return members.empty() ? "at its start" : "after \"" + members.back().key + "\"";
}

}  // namespace

void Repairs::Add(std::string note) {
    if (!_notes.empty()) _notes += "; ";
    _notes += note;
}

LoadResult Repairs::Result() const { return _notes.empty() ? LoadResult::Valid() : LoadResult::Repaired(_notes); }

// For {"lc":7,"ls":12 the result holds "lc" with the text 7, and `stop` says the text breaks off
// in "ls", since 12 may be the start of a longer number. The value views point into `text`, which
// must outlive the result.
MemberTexts ScanMembers(std::string_view text) {
    MemberTexts scan;
    std::size_t at = SkipSpace(text, 0);
    if (at >= text.size() || text[at] != '{') return scan;
    scan.beginsAsObject = true;
    at = SkipSpace(text, at + 1);
    if (at < text.size() && text[at] == '}') return scan;
    for (;;) {
        if (at >= text.size()) {
            scan.stop = "the text breaks off " + After(scan.members);
            return scan;
        }
        if (text[at] != '"') {
            scan.stop = "the text cannot be followed " + After(scan.members);
            return scan;
        }
        const std::size_t keyEnd = StringEnd(text, at);
        std::string error;
        // Parsing the name as a JSON string decodes its escapes, so the key compares equal to the
        // plain spelling.
        const auto key = keyEnd == std::string_view::npos
                             ? std::nullopt
                             : ParseValue<nlohmann::json>(text.substr(at, keyEnd - at), error);
        // An unterminated name also ends here, so keyEnd is a real position further down.
        if (!key || !key->is_string()) {
            scan.stop = "a member name cannot be read " + After(scan.members);
            return scan;
        }
        at = SkipSpace(text, keyEnd);
        if (at >= text.size() || text[at] != ':') {
            scan.stop = "the text cannot be followed " + After(scan.members);
            return scan;
        }
        const std::size_t valueStart = SkipSpace(text, at + 1);
        const std::size_t valueEnd = ValueEnd(text, valueStart);
        if (valueEnd == std::string_view::npos) {
            // A value cut off by the end of the text may be cut short: it is not taken.
            scan.stop = "the text breaks off in \"" + key->get<std::string>() + "\"";
            return scan;
        }
        scan.members.push_back({key->get<std::string>(), text.substr(valueStart, valueEnd - valueStart)});
        // Whatever follows the closing brace is not looked at.
        if (text[valueEnd] == '}') return scan;
        // After a trailing comma, as in {"a":1,}, the next round meets the brace instead of a
        // quote and stops, with "a" kept.
        at = SkipSpace(text, valueEnd + 1);
    }
}

}  // namespace Vantorel::RecordJson
