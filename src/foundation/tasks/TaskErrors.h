#pragma once
// Errors the task framework itself raises.
#include <cstdint>

namespace Vantorel::Tasks {

inline constexpr const char* kTaskErrorDomain = "Vantorel.Tasks";

enum eTaskErrorCode : int32_t {
    eNotImplemented = 1,  // an asynchronous task without a routine of its own
    eNoASyncHost = 2,     // no registered task service with a component to run routines on
};

}  // namespace Vantorel::Tasks
