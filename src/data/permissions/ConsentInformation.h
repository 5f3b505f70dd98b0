/*
 * Holds the id, the terms version and two optional URLs of one permission, set at construction and
 * then only read.
 */
#pragma once
// The current terms of one known permission.
#include <string>
#include <utility>

namespace Vantorel {

class ConsentInformation {
public:
    // The strings are taken by value and moved in, so temporaries are not copied; URLs left out
    // are empty.
    ConsentInformation(std::string id, std::string version, std::string consentSaveUrl = {},
                       std::string agreementDocumentUrl = {})
        : _id(std::move(id)),
          _version(std::move(version)),
          _consentSaveUrl(std::move(consentSaveUrl)),
          _agreementDocumentUrl(std::move(agreementDocumentUrl)) {}

    // The reference is valid only while this object lives.
    const std::string& Id() const { return _id; }
    const std::string& Version() const { return _version; }
    const std::string& ConsentSaveUrl() const { return _consentSaveUrl; }
    const std::string& AgreementDocumentUrl() const { return _agreementDocumentUrl; }

private:
    std::string _id;
    std::string _version;
    std::string _consentSaveUrl;
    std::string _agreementDocumentUrl;
};

}  // namespace Vantorel
