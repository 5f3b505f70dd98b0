#include "engine/core/Log.h"
#include "platform/bridge/BridgeObject.h"

#include <fmt/format.h>

#include <array>
#include <iterator>

namespace platform {
namespace {

// A ring of the latest calls. Entries are sized up front and refilled in place, so a call
// with short names and arguments records without allocating.
class CallHistory {
public:
    CallHistory() {
        for (BridgeCall& entry : _ring) {
            entry.className.reserve(kNameCapacity);
            entry.method.reserve(kNameCapacity);
            entry.args.reserve(kArgsCapacity);
        }
    }
    void Record(std::string_view className, std::string_view method, const std::vector<BridgeArg>& args) {
        BridgeCall& entry = _ring[_next];
        entry.className.assign(className);
        entry.method.assign(method);
        entry.args.assign(args.begin(), args.end());
        _next = (_next + 1) % _ring.size();
        if (_count < _ring.size()) ++_count;
    }
    std::vector<BridgeCall> Snapshot() const {
        std::vector<BridgeCall> calls;
        calls.reserve(_count);
        const std::size_t oldest = (_next + _ring.size() - _count) % _ring.size();
        for (std::size_t i = 0; i < _count; ++i) calls.push_back(_ring[(oldest + i) % _ring.size()]);
        return calls;
    }
    void Clear() { _next = _count = 0; }

private:
    static constexpr std::size_t kNameCapacity = 32;
    static constexpr std::size_t kArgsCapacity = 6;
    std::array<BridgeCall, kRecordedBridgeCalls> _ring;
    std::size_t _next = 0;
    std::size_t _count = 0;
};

CallHistory& History() {
    static CallHistory history;
    return history;
}

// Records and logs each call. Class-specific desktop behaviour (rumble, URLs, stored
// notifications) is layered on by the services that own the bridge object.
class DesktopBridgeObject final : public BridgeObject {
public:
    // The history is made with the first bridge object, not on the first call in a level.
    explicit DesktopBridgeObject(std::string_view className) : _className(className) { History(); }

    BridgeResult Call(std::string_view method, const std::vector<BridgeArg>& args) override {
        // Formatted on the stack: a haptic impact on a collision must not allocate.
        fmt::basic_memory_buffer<char, 256> line;
        fmt::format_to(std::back_inserter(line), "[Bridge | {}] {}(", _className, method);
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (i > 0) fmt::format_to(std::back_inserter(line), ", ");
            std::visit(
                [&line](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, std::string>)
                        fmt::format_to(std::back_inserter(line), "\"{}\"", v);
                    else
                        fmt::format_to(std::back_inserter(line), "{}", v);
                },
                args[i]);
        }
        line.push_back(')');
        engine::LogInfo(std::string_view(line.data(), line.size()));
        History().Record(_className, method, args);
        return {};
    }
    const std::string& ClassName() const override { return _className; }

private:
    std::string _className;
};

}  // namespace

std::unique_ptr<BridgeObject> CreateBridgeObject(std::string_view className) {
    return std::make_unique<DesktopBridgeObject>(className);
}

std::vector<BridgeCall> RecordedBridgeCalls() { return History().Snapshot(); }
void RecordBridgeCallQuietly(std::string_view className, std::string_view method, const std::vector<BridgeArg>& args) {
    History().Record(className, method, args);
}
void ClearRecordedBridgeCalls() { History().Clear(); }

}  // namespace platform
