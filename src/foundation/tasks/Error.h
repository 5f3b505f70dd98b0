#pragma once
// The value a failed task carries: a domain and a code to test against, a text for
// people, and optionally the error that caused it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Vantorel::Tasks {

class Error {
public:
    Error() = default;
    Error(std::string domainId, int32_t code, std::string description);
    Error(std::string domainId, int32_t code, std::string description, Error innerError);

    const std::string& DomainId() const { return _domainId; }
    int32_t Code() const { return _code; }
    const std::string& Description() const { return _description; }
    // The cause, or nullptr.
    const Error* InnerError() const { return _innerError.get(); }
    bool Handled() const { return _handled; }
    void SetHandled(bool handled) { _handled = handled; }

    bool IsKind(std::string_view domainId, int32_t code) const { return _code == code && _domainId == domainId; }

private:
    std::string _domainId;
    int32_t _code = 0;
    std::string _description;
    std::shared_ptr<const Error> _innerError;  // immutable once wrapped, so copies may share it
    bool _handled = false;
};

}  // namespace Vantorel::Tasks
