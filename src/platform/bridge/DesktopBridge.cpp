#include "engine/core/Log.h"
#include "platform/bridge/BridgeObject.h"

#include <fmt/format.h>

namespace platform {
namespace {

std::vector<BridgeCall>& Recorded() {
    static std::vector<BridgeCall> calls;
    return calls;
}

std::string Describe(const BridgeArg& arg) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>)
                return fmt::format("\"{}\"", v);
            else
                return fmt::format("{}", v);
        },
        arg);
}

// Records and logs each call. Class-specific desktop behaviour (rumble, URLs, stored
// notifications) is layered on by the services that own the bridge object.
class DesktopBridgeObject final : public BridgeObject {
public:
    explicit DesktopBridgeObject(std::string_view className) : className_(className) {}

    BridgeResult Call(std::string_view method, std::vector<BridgeArg> args) override {
        std::string described;
        for (const auto& arg : args) described += (described.empty() ? "" : ", ") + Describe(arg);
        engine::LogInfo("[Bridge | {}] {}({})", className_, method, described);
        Recorded().push_back({className_, std::string(method), std::move(args)});
        return {};
    }
    const std::string& ClassName() const override { return className_; }

private:
    std::string className_;
};

}  // namespace

std::unique_ptr<BridgeObject> CreateBridgeObject(std::string_view className) {
    return std::make_unique<DesktopBridgeObject>(className);
}

const std::vector<BridgeCall>& RecordedBridgeCalls() { return Recorded(); }
void ClearRecordedBridgeCalls() { Recorded().clear(); }

}  // namespace platform
