/*
 * Carries a permission's id and the consent just recorded for it to the store's listeners, with
 * its own copy of the id.
 */
#pragma once
// The argument of the permission-changed callback.
#include "data/permissions/PermissionConsent.h"
#include "foundation/observer/CallbackData.h"

#include <string>
#include <utility>

namespace Vantorel {

class PermissionData final : public Patterns::Observer::CallbackData {
public:
    PermissionData(std::string id, ePermissionConsent consent) : _id(std::move(id)), _consent(consent) {}

    const std::string& Id() const { return _id; }
    ePermissionConsent Consent() const { return _consent; }

private:
    std::string _id;
    ePermissionConsent _consent;
};

}  // namespace Vantorel
