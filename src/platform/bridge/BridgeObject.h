#pragma once
// The studio's Android bridge classes, reached by class and method name with positional
// arguments, synchronously on the main thread. On Android an implementation would create
// the Java object with the host activity through JNI (SDL_AndroidGetActivity /
// SDL_AndroidGetJNIEnv), look each method up by name and signature, and call it with the
// arguments converted to jint/jfloat/jstring. On the desktop the implementation acts where
// a desktop can and records every call.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using BridgeArg = std::variant<std::int32_t, float, bool, std::string>;
using BridgeResult = std::variant<std::monostate, std::int32_t, bool, std::string>;

struct BridgeCall {
    std::string className;
    std::string method;
    std::vector<BridgeArg> args;
};

class BridgeObject {
public:
    virtual ~BridgeObject() = default;
    // Calls `method` with `args`; the result is empty for void methods. Arguments are
    // borrowed, so a caller on a hot path can keep and refill one vector.
    virtual BridgeResult Call(std::string_view method, const std::vector<BridgeArg>& args) = 0;
    virtual const std::string& ClassName() const = 0;
};

// The package of the bridge classes; className is the simple name ("PlatformService").
inline constexpr std::string_view kBridgePackage = "com.quillferngames.quillfernandroid";

// Creates the bridge object of a class for this platform.
std::unique_ptr<BridgeObject> CreateBridgeObject(std::string_view className);

// The most recent bridge calls of this process (up to kRecordedBridgeCalls), oldest first
// (desktop; tests read it).
inline constexpr std::size_t kRecordedBridgeCalls = 256;
std::vector<BridgeCall> RecordedBridgeCalls();
// Records a call without its log line, for a poll that would fill the log while nothing happens.
void RecordBridgeCallQuietly(std::string_view className, std::string_view method, const std::vector<BridgeArg>& args);
void ClearRecordedBridgeCalls();

}  // namespace platform
