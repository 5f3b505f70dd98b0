#pragma once
// The install's attribution as the attribution service reports it.
#include <string>

namespace Vantorel {

class AdjustTrackingInfo {
public:
    std::string trackerToken;
    std::string trackerName;
    std::string network;
    std::string campaign;
    std::string adgroup;
    std::string creative;

    bool operator==(const AdjustTrackingInfo&) const = default;
};

}  // namespace Vantorel
