#include "engine/core/Log.h"
#include "platform/bridge/BridgeObject.h"

#include <fmt/format.h>

#include <array>
#include <iterator>

namespace platform {
namespace {

// A ring of the latest calls. Entries are sized up front and refilled in place, so a call
// with short names and arguments records without allocating. A text argument takes the room
// of one the entry held before (its own or a parked one): an entry that last held numbers
// would otherwise make a new string for the next call's package name.
class CallHistory {
public:
    CallHistory() {
        for (Entry& entry : _ring) {
            entry.call.className.reserve(kNameCapacity);
            entry.call.method.reserve(kNameCapacity);
            entry.call.args.reserve(kArgsCapacity);
            entry.parked.resize(kArgsCapacity);
            for (std::string& text : entry.parked) text.reserve(kNameCapacity);
        }
    }
    void Record(std::string_view className, std::string_view method, const std::vector<BridgeArg>& args) {
        Entry& entry = _ring[_next];
        entry.call.className.assign(className);
        entry.call.method.assign(method);
        for (BridgeArg& arg : entry.call.args)
            if (std::string* text = std::get_if<std::string>(&arg)) entry.parked.push_back(std::move(*text));
        entry.call.args.clear();
        for (const BridgeArg& arg : args) {
            const std::string* text = std::get_if<std::string>(&arg);
            if (text == nullptr || entry.parked.empty()) {
                entry.call.args.push_back(arg);
                continue;
            }
            std::string room = std::move(entry.parked.back());
            entry.parked.pop_back();
            room.assign(*text);
            entry.call.args.emplace_back(std::move(room));
        }
        _next = (_next + 1) % _ring.size();
        if (_count < _ring.size()) ++_count;
    }
    std::vector<BridgeCall> Snapshot() const {
        std::vector<BridgeCall> calls;
        calls.reserve(_count);
        const std::size_t oldest = (_next + _ring.size() - _count) % _ring.size();
        for (std::size_t i = 0; i < _count; ++i) calls.push_back(_ring[(oldest + i) % _ring.size()].call);
        return calls;
    }
    void Clear() { _next = _count = 0; }

private:
    static constexpr std::size_t kNameCapacity = 32;
    static constexpr std::size_t kArgsCapacity = 6;
    struct Entry {
        BridgeCall call;
        std::vector<std::string> parked;  // emptied text arguments, their room kept
    };
    std::array<Entry, kRecordedBridgeCalls> _ring;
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
