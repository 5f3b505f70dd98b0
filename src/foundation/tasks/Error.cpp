/*
 * Builds errors by moving their strings into place; an inner error goes to shared storage, so
 * causes can nest and copies of the outer error share them.
 */
#include "foundation/tasks/Error.h"

#include <utility>

namespace Vantorel::Tasks {

Error::Error(std::string domainId, int32_t code, std::string description)
    : _domainId(std::move(domainId)), _code(code), _description(std::move(description)) {}

Error::Error(std::string domainId, int32_t code, std::string description, Error innerError)
    : _domainId(std::move(domainId)),
      _code(code),
      _description(std::move(description)),
      _innerError(std::make_shared<const Error>(std::move(innerError))) {}

}  // namespace Vantorel::Tasks
