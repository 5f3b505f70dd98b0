#pragma once
// A stored consent decision and its text form "<id>||<decision>||<version>||<time>".
#include "data/permissions/PermissionConsent.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Vantorel {

class ConsentDecision {
public:
    static constexpr std::string_view kDelimiter = "||";

    ConsentDecision() = default;
    ConsentDecision(std::string id, ePermissionConsent decision, std::string version, std::int32_t timeOfDecision);

    // A text with fewer than four fields, or whose decision or time is not a decimal
    // integer in range, gives the empty decision (undecided).
    static ConsentDecision Parse(std::string_view text);
    std::string ToString() const;
    // Appends what ToString gives to `out`.
    void AppendTo(std::string& out) const;

    const std::string& Id() const { return _id; }
    ePermissionConsent Decision() const { return _decision; }
    const std::string& Version() const { return _version; }
    std::int32_t TimeOfDecision() const { return _timeOfDecision; }

private:
    std::string _id;
    ePermissionConsent _decision = ePermissionConsent::Unset;
    std::string _version;
    std::int32_t _timeOfDecision = 0;
};

}  // namespace Vantorel
