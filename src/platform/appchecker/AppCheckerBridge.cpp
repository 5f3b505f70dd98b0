/*
 * Answers the app-checker calls on the desktop by wrapping a generic bridge object. Each call is
 * first acted on here, by looking for a launcher file, and then passed to the wrapped object; the
 * caller gets the answer from the first step.
 */
#include "platform/appchecker/AppCheckerBridge.h"

#include "engine/core/Log.h"
#include "platform/appchecker/DesktopLaunchers.h"

#include <string>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kClassName = "AppChecker";

class DesktopAppCheckerBridge final : public BridgeObject {
public:
    DesktopAppCheckerBridge() : _recorded(CreateBridgeObject(kClassName)) {}

    BridgeResult Call(std::string_view method, const std::vector<BridgeArg>& args) override {
        // The result is taken before the call is passed on, and what the wrapped object returns is
        // dropped, so it cannot change the answer.
        BridgeResult result = Act(method, args);
        _recorded->Call(method, args);
        return result;
    }
    const std::string& ClassName() const override { return _recorded->ClassName(); }

private:
    static BridgeResult Act(std::string_view method, const std::vector<BridgeArg>& args) {
        // Other method names get a default result, yet Call still passes them to the wrapped
        // object.
        if (method != "IsAppInstalled" && method != "LaunchApp") return {};
        // Anything but exactly one string argument leaves this null and is refused together with
        // malformed names.
        const std::string* package = args.size() == 1 ? std::get_if<std::string>(&args[0]) : nullptr;
        if (package == nullptr || !IsSafePackageName(*package)) {
            engine::LogWarning("[Bridge | {}] {} refused: expects one package name of letters, digits, '_' and '.'",
                               kClassName, method);
            // The query still answers with a bool when refused, while a refused launch returns the
            // same empty result as an accepted one.
            return method == "IsAppInstalled" ? BridgeResult(false) : BridgeResult();
        }
        if (method == "IsAppInstalled") return HasDesktopLauncher(*package);
        // The search only decides which log line is written; both outcomes return the same empty
        // result.
        const auto launcher = FindDesktopLauncher(*package, DesktopApplicationFolders());
        if (launcher)
            engine::LogInfo("[Bridge | {}] LaunchApp(\"{}\"): launcher {} found; the desktop does not start it",
                            kClassName, *package, launcher->string());
        else
            engine::LogInfo("[Bridge | {}] LaunchApp(\"{}\"): the desktop cannot launch Android packages", kClassName,
                            *package);
        return {};
    }

    std::unique_ptr<BridgeObject> _recorded;
};

}  // namespace

std::unique_ptr<BridgeObject> CreateAppCheckerBridge() { return std::make_unique<DesktopAppCheckerBridge>(); }

}  // namespace platform
